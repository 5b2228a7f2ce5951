// Placeholder expansion and CSIDL references over arbitrary settings text, on the host platform
// (its special folders, the system chosen by the input). Input: one byte of switches (bits 0-1
// the kind, bit 2 Vista or later, bit 3 the 9x family), 8 bytes of needed and 8 of free space,
// one byte n and n bytes of the destination, then the text.
// A text without "%%%" comes back unchanged; a reference keeps at most 255 bytes of its tail; the
// free space is asked at most once and only by its kind; a space figure is the nearest quotient.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "platform/host/HostPlatform.h"
#include "settings/Placeholders.h"

namespace {

std::int64_t I64(InputCursor& in) {
  const std::uint64_t lo = in.U32();
  return static_cast<std::int64_t>(lo | (static_cast<std::uint64_t>(in.U32()) << 32));
}

// The longest path the host gives for any CSIDL number.
std::size_t LongestFolder() {
  static const std::size_t longest = [] {
    std::size_t n = 0;
    for (int csidl = 0; csidl < 64; ++csidl) n = std::max(n, Platform().SpecialFolderPath(csidl).size());
    return n;
  }();
  return longest;
}

void CheckFigure(std::int64_t bytes, std::int64_t unit) {
  const std::string text = FormatSpace(bytes, unit);
  FUZZ_CHECK(text.size() >= 8);
  const std::size_t first = text.find_first_not_of(' ');
  FUZZ_CHECK(first != std::string::npos && (first == 0 || text.size() == 8));
  const long double q = std::stold(text.substr(first));
  const long double exact = static_cast<long double>(bytes) / static_cast<long double>(unit);
  FUZZ_CHECK(std::fabs(q - exact) <= 0.5L);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HostPlatform platform;  // no sandbox: the special folders are answered, never created
  SetPlatform(&platform);
  InputCursor in(data, size);
  const std::uint8_t switches = in.U8();
  const auto kind = static_cast<ExpandKind>(switches & 3);
  const bool vista = (switches & 4) != 0;
  platform.Switches().version = OsVersion{vista ? 6u : 5u, 1, (switches & 8) ? 1u : 2u};

  PlaceholderValues values;
  values.neededBytes = I64(in);
  const std::int64_t free = I64(in);
  int freeQueries = 0;
  values.freeBytes = [&] {
    ++freeQueries;
    return free;
  };
  values.targetDir = in.Text(in.U8());
  values.applicationTitle = "App";
  values.formCaption = "Form";
  values.destDirectory = "Dest\\";
  values.isVistaOrLater = vista;
  const std::string text = in.Text(in.Left());

  const std::string expanded = ExpandPlaceholders(text, kind, values);
  FUZZ_CHECK(freeQueries == (kind == ExpandKind::FreeSpace ? 1 : 0));
  if (text.find("%%%") == std::string::npos) FUZZ_CHECK(expanded == text);

  const std::string reference = ExpandCsidlReference(text);
  FUZZ_CHECK(reference.size() <= LongestFolder() + 255);
  if (text.find('}') == std::string::npos) FUZZ_CHECK(text.compare(0, reference.size(), reference) == 0);

  for (std::int64_t unit : {std::int64_t{1}, std::int64_t{1} << 10, std::int64_t{1} << 20, std::int64_t{1} << 30})
    CheckFigure(values.neededBytes, unit);
  return 0;
}
