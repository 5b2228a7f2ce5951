/*
 * Holds MessageData.dat as its lines and answers setting lookups on them: LoadFromText splits the
 * text, Find locates the first line whose text before its separator matches a name, and Value,
 * Store, the typed queries and ReadPackageBlock all go through Find. SettingSeparator and the name
 * comparison step whole double-byte characters, so the table works on Shift-JIS text unchanged.
 */
#include "settings/MessageTable.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"
#include "platform/Platform.h"
#include "settings/SettingKeys.h"

namespace {

bool IsAscii(const std::string& s) {
  for (unsigned char c : s) {
    // Any byte from 0x80 up, such as a double-byte lead byte, makes the text non-ASCII.
    if (c >= 0x80) return false;
  }
  return true;
}

// Names compare by the user's locale; for ASCII names (all the program asks for) that is plain
// ASCII case folding, which needs no trip through the system.
bool SameName(const std::string& a, const std::string& b) {
  if (IsAscii(a) && IsAscii(b)) return SameTextNoCase(a, b);
  return Platform().SameTextLocale(a, b);
}

}  // namespace

std::size_t SettingSeparator(const std::string& line) {
  // i advances by whole characters, so a byte inside a double-byte character is never compared
  // with '='.
  for (std::size_t i = 0; i < line.size(); i += CharLengthAt(line, i)) {
    if (line[i] == '=') return i;
  }
  return std::string::npos;
}

void TMessageTable::LoadFromText(const std::string& text) {
  lines_.clear();
  const std::size_t end = text.find('\0');
  const std::size_t n = end == std::string::npos ? text.size() : end;
  std::size_t start = 0, i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines_.push_back(text.substr(start, i - start));
      // CR LF is one break, lone CR or LF one each: "a\r\n\nb" gives the lines "a", "" and "b".
      i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // A last line without a break is kept; a trailing break adds no empty line, so "a\n" gives just
  // "a".
  if (start < n) lines_.push_back(text.substr(start, n - start));
}

int TMessageTable::Find(const std::string& name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::size_t eq = SettingSeparator(lines_[i]);
    // The name part is not trimmed, so " Name=x" does not answer "Name".
    if (eq != std::string::npos && SameName(lines_[i].substr(0, eq), name)) return static_cast<int>(i);
  }
  return -1;
}

std::string TMessageTable::Value(std::string_view name) const {
  const int i = Find(std::string(name));
  if (i < 0) return {};
  const std::string& line = lines_[static_cast<std::size_t>(i)];
  // Everything after the first "=", so "A=b=c" gives "b=c".
  return line.substr(SettingSeparator(line) + 1);
}

void TMessageTable::Store(const std::string& name, const std::string& value) {
  const int i = Find(name);
  if (i < 0) {
    // A new setting goes to the end of the table, after any package blocks.
    lines_.push_back(name + "=" + value);
  } else {
    lines_[static_cast<std::size_t>(i)] = name + "=" + value;
  }
}

std::int32_t TMessageTable::Integer(std::string_view name, std::int32_t fallback) const {
  return StrToIntDef(Value(name), fallback);
}

bool TMessageTable::SwitchOn(std::string_view name) const { return SameTextNoCase(Value(name), "true"); }

bool TMessageTable::SwitchNotOff(std::string_view name) const { return !SameTextNoCase(Value(name), "FALSE"); }

std::optional<std::vector<std::string>> TMessageTable::ReadPackageBlock(int index) const {
  const int head = Find(key::package + std::to_string(index));
  if (head < 0) return std::nullopt;
  std::vector<std::string> items;
  for (std::size_t i = static_cast<std::size_t>(head) + 1; i < lines_.size(); ++i) {
    const std::string line = TrimControls(lines_[i]);
    // rfind at position 0 is a prefix test: only lines starting with "//" are skipped.
    if (line.empty() || line == "{" || line.rfind("//", 0) == 0) continue;
    if (line == "}") break;
    items.push_back(line);
  }
  if (items.empty()) return std::nullopt;
  return items;
}

void TMessageTable::AppendDefDirBackslash() {
  // Character-aware: a folder whose last character is a double-byte one with the trail byte 0x5C
  // (表, ソ) still needs its backslash.
  const std::string dir = Value(key::DirectorySettingDefDir);
  const std::string withBackslash = WithTrailingBackslash(dir);
  // Stores only on a change, so a setting that already ends in its backslash, or one the helper
  // leaves alone, is not rewritten.
  if (withBackslash != dir) Store(key::DirectorySettingDefDir, withBackslash);
}
