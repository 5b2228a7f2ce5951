// The launcher's settings: the lines of data\Config.dat, looked up as a Name=Value list.
//
// The file is text in the ANSI code page (Shift-JIS), cut into lines at CR LF, lone CR and lone
// LF; a zero byte ends it, as it ends the text of a string list. Every line is kept. The name of
// a line is everything before its first "=" (double-byte characters stepped over, so a trail byte
// is never taken for one), the value everything after it, neither trimmed. The first line whose
// name equals the asked name, ignoring letter case, gives the value; a missing name gives the
// empty text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TConfigList {
 public:
  // A settings file is a few hundred bytes; anything past this is not one, and is refused rather
  // than read into memory.
  static constexpr std::int64_t kMaxFileBytes = 1 << 20;

  // Replaces the lines by those of text.
  void LoadFromText(const std::string& text);
  // Replaces the lines by those of the file (through the platform, relative paths from the
  // current folder). False, with no lines, when the file cannot be opened or read, or is larger
  // than kMaxFileBytes.
  bool LoadFromFile(const std::string& path);
  void Clear() { lines_.clear(); }

  const std::vector<std::string>& Lines() const { return lines_; }
  // The text after the first "=" of the first line with this name, or the empty text.
  std::string Value(const std::string& name) const;

 private:
  std::vector<std::string> lines_;
};

