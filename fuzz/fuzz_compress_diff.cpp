// The production compressor against the plain transcription of the algorithm: both must write the
// same bytes for every input, and the result must expand back to the input.
#include "fuzz/FuzzSupport.h"
#include "pack/uCompress.h"
#include "tests/reference/ReferenceCompressor.h"

namespace {
// Several blocks' worth; larger inputs only slow the run down.
constexpr std::size_t kLargestInput = 64u << 10;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  const std::vector<std::uint8_t> input(data, data + size);
  const std::vector<std::uint8_t> packed = CompressBytes(data, size);
  FUZZ_CHECK(packed == ReferenceCompress(input));
  std::vector<std::uint8_t> plain;
  FUZZ_CHECK(ExpandBytes(packed.data(), packed.size(), plain));
  FUZZ_CHECK(plain == input);
  return 0;
}
