// Reads the input as the value of a registry entry and of a shortcut entry of the settings, and
// as a decimal fraction. Whatever the bytes, the readers stay inside them, no "%%%dir" is left
// on character boundaries (inside a double-byte character its bytes are no placeholder), the
// link file lies in its folder and the trimmed fields hold no blank at either end; a plain decimal
// reads as the very double the host's correctly rounding strtod gives.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/DecimalNumber.h"
#include "common/uAnsiLowerCase.h"
#include "engine/RegistryEntries.h"
#include "engine/uShortcut.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool HoldsPlaceholder(const std::string& text) { return ReplaceAllNoCase(text, "%%%dir", "") != text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::string folder = "C:\\Program Files\\\x95\x5C";  // 表: a trail byte "\" at the end

  FUZZ_CHECK(std::isfinite(DecimalFraction(value)));
  double decimal = 0;
  if (value.size() < 4096 && value.find('\0') == std::string::npos && DecimalToDouble(value, decimal)) {
    const double reference = std::strtod(value.c_str(), nullptr);
    FUZZ_CHECK(std::memcmp(&decimal, &reference, sizeof decimal) == 0);
  }

  if (const auto entry = ParseRegistryEntry(value, folder)) {
    FUZZ_CHECK(!HoldsPlaceholder(entry->text));
    FUZZ_CHECK(std::isfinite(entry->number));
  }

  const std::string linkFolder = "C:\\Links\\";
  const TShortcutEntry link = ParseShortcutEntry(value, linkFolder, folder);
  FUZZ_CHECK(link.linkFile.rfind(linkFolder, 0) == 0 && link.linkFile.ends_with(".lnk"));
  for (const std::string* trimmed : {&link.target, &link.workingFolder}) {
    FUZZ_CHECK(trimmed->empty() || (static_cast<unsigned char>(trimmed->front()) > 0x20 &&
                                    static_cast<unsigned char>(trimmed->back()) > 0x20));
  }
  for (const std::string* replaced : {&link.target, &link.arguments, &link.workingFolder, &link.iconFile}) {
    FUZZ_CHECK(!HoldsPlaceholder(*replaced));
  }
  return 0;
}
