// How packtool extract turns a stored entry name into a path below its output folder, and whether
// it refuses it. Whatever the name: an accepted relative path is made of non-empty levels joined
// by "\", none of them "." or "..", with no ":" or "/" anywhere, and reads back as itself; and
// when Windows would take it too, its UTF-16 form has exactly the same levels (a trail byte never
// splits one, a lead byte never hides a separator), none of them empty, "." or "..", so the file
// lands below the output folder. Two names that fold to the same UTF-16 name are duplicates.
//
// Input: a name, then optionally a NUL byte and a second name to compare with it.
#include <string>
#include <vector>

#include "common/uAnsiLowerCase.h"
#include "fuzz/FuzzSupport.h"
#include "platform/host/HostPlatform.h"
#include "tools/packtool/SafeName.h"

namespace {

// The levels of a relative path split at "\" on Shift-JIS character boundaries.
std::vector<std::string> Levels(const std::string& relative) {
  std::vector<std::string> levels(1);
  for (std::size_t i = 0; i < relative.size();) {
    const std::size_t len = CharLengthAt(relative, i);
    if (len == 1 && relative[i] == '\\') levels.emplace_back();
    else levels.back().append(relative, i, len);
    i += len;
  }
  return levels;
}

std::vector<std::u16string> WideLevels(const std::u16string& wide) {
  std::vector<std::u16string> levels(1);
  for (char16_t c : wide) {
    if (c == u'\\') levels.emplace_back();
    else levels.back().push_back(c);
  }
  return levels;
}

void CheckName(const std::string& name) {
  std::string relative = "not cleared";
  if (!SafeRelativePath(name, relative)) {
    FUZZ_CHECK(relative.empty());
    return;
  }
  FUZZ_CHECK(!relative.empty());
  const std::vector<std::string> levels = Levels(relative);
  for (const std::string& level : levels) {
    FUZZ_CHECK(!level.empty() && level != "." && level != "..");
    for (std::size_t i = 0; i < level.size();) {
      const std::size_t len = CharLengthAt(level, i);
      FUZZ_CHECK(!(len == 1 && (level[i] == ':' || level[i] == '/')));
      i += len;
    }
  }
  std::string again;
  FUZZ_CHECK(SafeRelativePath(relative, again) && again == relative);

  const std::string problem = WindowsNameProblem(relative);
  std::u16string wide;
  const bool converts = Platform().ToUtf16(relative, wide);
  FUZZ_CHECK(FoldedWideName(relative).size() == (converts ? wide.size() : 0));
  if (!problem.empty()) return;
  FUZZ_CHECK(converts);
  const std::vector<std::u16string> wideLevels = WideLevels(wide);
  FUZZ_CHECK(wideLevels.size() == levels.size());
  for (const std::u16string& level : wideLevels) {
    FUZZ_CHECK(!level.empty() && level != u"." && level != u"..");
    FUZZ_CHECK(level.back() != u'.' && level.back() != u' ');
    for (char16_t c : level) FUZZ_CHECK(c >= 0x20 && c != u':' && c != u'/');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HostPlatform host;
  SetPlatform(&host);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string first = input.substr(0, split);
  CheckName(first);
  if (split == std::string::npos) return 0;
  const std::string second = input.substr(split + 1);
  CheckName(second);
  // Duplicates as extract tells them: names that differ only in the case of ASCII letters fold
  // to the same UTF-16 name.
  std::string a, b;
  if (SafeRelativePath(first, a) && SafeRelativePath(second, b) && FoldCase(a) == FoldCase(b)) {
    FUZZ_CHECK(FoldedWideName(a) == FoldedWideName(b));
  }
  return 0;
}
