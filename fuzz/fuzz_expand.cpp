// Expands the input as a compressed stream. An accepted stream must produce exactly the size its
// header declares, never more than its own size times the format's largest expansion, and what it
// produced must survive a compression round trip. Expanded a block at a time, handed in in parts,
// the stream must be accepted or refused alike and give the same bytes, one block at most at a time.
#include <algorithm>
#include <cstring>

#include "common/Stream.h"
#include "fuzz/FuzzSupport.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"

namespace {

constexpr std::size_t kLargestRoundTrip = 1u << 20;

// The stream expanded a block at a time, handed in chunk bytes at a time; false when refused.
bool ExpandInParts(const std::uint8_t* data, std::size_t size, std::size_t chunk, std::vector<std::uint8_t>& out) {
  TStreamExpander expander(size);
  std::size_t given = 0;
  for (;;) {
    switch (expander.Next()) {
      case TStreamExpander::Step::Block:
        FUZZ_CHECK(expander.Size() <= static_cast<std::size_t>(packformat::kBlockSize));
        out.insert(out.end(), expander.Data(), expander.Data() + expander.Size());
        break;
      case TStreamExpander::Step::NeedInput: {
        FUZZ_CHECK(given < size);
        const std::size_t n = std::min(chunk, size - given);
        expander.Put(data + given, n);
        given += n;
        break;
      }
      case TStreamExpander::Step::End:
        return true;
      case TStreamExpander::Step::Refused:
        return false;
    }
    FUZZ_CHECK(expander.HeldBytes() <=
               2 * (TStreamExpander::kLargestBlockInput + chunk) + packformat::kBlockSize + 16);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t declared = 0;
  const bool hasSize = DeclaredExpandedSize(data, size, declared);

  std::vector<std::uint8_t> out;
  const bool accepted = ExpandBytes(data, size, out);
  std::vector<std::uint8_t> inParts;
  FUZZ_CHECK(ExpandInParts(data, size, 1 + (size * 31) % 5000, inParts) == accepted);
  if (!accepted) return 0;
  FUZZ_CHECK(inParts == out);
  FUZZ_CHECK(hasSize);
  FUZZ_CHECK(declared <= packformat::kMaxExpandedSize);
  FUZZ_CHECK(out.size() == declared);
  FUZZ_CHECK(out.size() <= std::uint64_t{size} * packformat::kLargestExpansionRatio);

  if (out.size() > kLargestRoundTrip) return 0;
  const std::vector<std::uint8_t> packed = CompressBytes(out.data(), out.size());
  std::vector<std::uint8_t> again;
  FUZZ_CHECK(ExpandBytes(packed.data(), packed.size(), again));
  FUZZ_CHECK(again == out);
  return 0;
}
