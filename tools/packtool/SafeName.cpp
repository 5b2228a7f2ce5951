/*
 * Checks entry names before they become paths below an output folder. SafeRelativePath normalises
 * a name and refuses roots, drives and "..". WindowsNameProblem then judges the UTF-16 form level
 * by level. FoldedWideName gives a case-folded key for finding duplicates.
 */
#include "tools/packtool/SafeName.h"

#include <string_view>
#include <vector>

#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"

bool SafeRelativePath(const std::string& name, std::string& relative) {
  relative.clear();
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < name.size();) {
    // Stepping by whole Shift-JIS characters keeps a trail byte of 0x5C inside a double-byte
    // character from being taken as a separator.
    const std::size_t len = CharLengthAt(name, i);
    if (len == 1 && name[i] == ':') return false;
    if (len == 1 && (name[i] == '\\' || name[i] == '/')) parts.emplace_back();
    else parts.back().append(name, i, len);
    i += len;
  }
  std::string joined;
  for (const std::string& part : parts) {
    // A ".." level is refused anywhere in the name, not only at its start.
    if (part == "..") return false;
    // For example, "a//./b\" splits into "a", "", ".", "b" and "", which join to "a\b".
    if (part.empty() || part == ".") continue;
    if (!joined.empty()) joined += '\\';
    joined += part;
  }
  if (joined.empty()) return false;
  relative = joined;
  return true;
}

namespace {

// Only ASCII letters are folded; every other character keeps its case.
char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool IsDeviceName(const std::u16string& level) {
  // Windows takes the part before the first dot, without trailing blanks, as the device.
  std::u16string base = level.substr(0, level.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  for (char16_t& c : base) c = UpperAscii(c);
  for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
    if (base == device) return true;
  }
  // COM and LPT count as devices only with one digit 1 to 9 or a superscript 1, 2 or 3.
  if (base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0)) {
    const char16_t n = base[3];
    return (n >= u'1' && n <= u'9') || n == u'\u00B9' || n == u'\u00B2' || n == u'\u00B3';
  }
  return false;
}

}  // namespace

std::string WindowsNameProblem(const std::string& relative) {
  std::u16string wide;
  if (!Platform().ToUtf16(relative, wide)) return "the name is not valid Shift-JIS";
  std::u16string level;
  for (std::size_t i = 0; i <= wide.size(); ++i) {
    // The loop runs one past the end with a pretend "\", so the last level is checked like the
    // others.
    const char16_t c = i < wide.size() ? wide[i] : u'\\';
    if (c != u'\\') {
      if (c < 0x20) return "the name holds a control character";
      if (std::u16string_view(u"<>:\"/|?*").find(c) != std::u16string_view::npos) {
        return "the name holds a character Windows reserves";
      }
      level.push_back(c);
      continue;
    }
    if (level.empty()) return "the name has an empty level";
    if (level.back() == u'.' || level.back() == u' ') return "a level of the name ends with a dot or a blank";
    if (IsDeviceName(level)) return "a level of the name is a device name";
    level.clear();
  }
  return std::string();
}

std::u16string FoldedWideName(const std::string& relative) {
  std::u16string wide;
  // A name that does not convert gives an empty key.
  if (!Platform().ToUtf16(relative, wide)) return std::u16string();
  for (char16_t& c : wide) c = UpperAscii(c);
  return wide;
}
