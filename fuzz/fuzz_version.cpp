// Product versions read from the registry of a machine (another release's DisplayVersion):
// whatever two texts hold, their comparison is bounded and consistent both ways; a text that reads
// as a version reads back the same from its own numbers written out, and is the same as itself.
#include <string>

#include "common/Version.h"
#include "fuzz/FuzzSupport.h"

namespace {
TVersionOrder Reversed(TVersionOrder order) {
  switch (order) {
    case TVersionOrder::Older: return TVersionOrder::Newer;
    case TVersionOrder::Newer: return TVersionOrder::Older;
    default: return order;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string a = input.substr(0, cut);
  const std::string b = cut == std::string::npos ? std::string("1.0") : input.substr(cut + 1);
  FUZZ_CHECK(CompareVersions(a, b) == Reversed(CompareVersions(b, a)));
  if (const auto version = ParseVersion(a)) {
    std::string written;
    for (const std::uint32_t part : *version) written += (written.empty() ? "" : ".") + std::to_string(part);
    FUZZ_CHECK(ParseVersion(written) == version);
    FUZZ_CHECK(CompareVersions(a, written) == TVersionOrder::Same);
    FUZZ_CHECK(a.size() <= 43);
  } else {
    FUZZ_CHECK(CompareVersions(a, a) == TVersionOrder::Unknown);
  }
  return 0;
}
