// Expands the input as a compressed stream. An accepted stream must produce exactly the size its
// header declares, never more than its own size times the format's largest expansion, and what it
// produced must survive a compression round trip.
#include <cstring>

#include "common/Stream.h"
#include "fuzz/FuzzSupport.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"

namespace {

constexpr std::size_t kLargestRoundTrip = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t declared = 0;
  const bool hasSize = DeclaredExpandedSize(data, size, declared);

  std::vector<std::uint8_t> out;
  if (!ExpandBytes(data, size, out)) return 0;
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
