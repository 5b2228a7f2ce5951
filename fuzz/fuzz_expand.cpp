// Expands the input as a compressed stream. An accepted stream must produce exactly the size its
// header declares, and what it produced must survive a compression round trip.
#include <cstring>

#include "common/Stream.h"
#include "fuzz/FuzzSupport.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"

namespace {

// Streams may declare up to 512 MiB, and a few hundred bytes of nested pair codes can really
// produce that much. Such inputs only repeat the copying paths at length, so they are skipped
// to keep the run fast; the bound on the declared size itself is exercised below it.
constexpr std::uint32_t kLargestExpansion = 16u << 20;
constexpr std::size_t kLargestRoundTrip = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t declared = 0;
  bool hasSize = false;
  if (size >= 4) {
    declared = GetU32(data);
    hasSize = true;
    if (declared == packformat::kCompressedStreamMagic) {
      hasSize = size >= packformat::kCompressedHeaderSize;
      declared = hasSize ? GetU32(data + 8) : 0;
    }
  }
  if (hasSize && declared > kLargestExpansion && declared <= packformat::kMaxExpandedSize) return 0;

  std::vector<std::uint8_t> out;
  if (!ExpandBytes(data, size, out)) return 0;
  FUZZ_CHECK(hasSize);
  FUZZ_CHECK(declared <= packformat::kMaxExpandedSize);
  FUZZ_CHECK(out.size() == declared);

  if (out.size() > kLargestRoundTrip) return 0;
  const std::vector<std::uint8_t> packed = CompressBytes(out.data(), out.size());
  std::vector<std::uint8_t> again;
  FUZZ_CHECK(ExpandBytes(packed.data(), packed.size(), again));
  FUZZ_CHECK(again == out);
  return 0;
}
