// The settings of one product: the lines of MessageData.dat, queried by name.
//
// The file is Shift-JIS text, cut into lines at CR LF, lone CR and lone LF; a zero byte ends it.
// Every line is kept, whatever its form. A setting is a line "Name=Value": the name is everything
// before the first "=" (double-byte characters stepped over), the value everything after it, both
// untrimmed. The first line whose name equals the asked name, ignoring case, wins; a missing
// setting reads as the empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMessageTable {
 public:
  TMessageTable() = default;
  explicit TMessageTable(const std::string& text) { LoadFromText(text); }

  // Replaces the lines by those of text.
  void LoadFromText(const std::string& text);
  const std::vector<std::string>& Lines() const { return lines_; }

  // The value of the first setting line with this name, or the empty text. The queries take the
  // name as a view, so that the many callers naming a key constant build no text of their own.
  std::string Value(std::string_view name) const;
  // Whether a setting line with this name exists (an empty value counts).
  bool Has(std::string_view name) const { return Find(std::string(name)) >= 0; }
  // Replaces the first line with this name by name=value, or appends that line.
  void Store(const std::string& name, const std::string& value);

  // The value as an integer (the whole text, see StrToIntDef), or fallback.
  std::int32_t Integer(std::string_view name, std::int32_t fallback) const;
  // On only when the whole value is "true", ignoring case.
  bool SwitchOn(std::string_view name) const;
  // Off only when the whole value is "FALSE", ignoring case; empty or missing is on.
  bool SwitchNotOff(std::string_view name) const;

  // The item lines of the block "package" + index: the lines after that setting line, trimmed,
  // without empty lines, "{" lines and "//" comments, up to the first "}" line (or the end of the
  // table when the block is never closed). Nothing when the block is missing or has no items.
  std::optional<std::vector<std::string>> ReadPackageBlock(int index) const;

  // Gives a non-empty DirectorySettingDefDir its final backslash.
  void AppendDefDirBackslash();

 private:
  // Index of the first setting line with this name, or -1.
  int Find(const std::string& name) const;
  std::vector<std::string> lines_;
};

// The position of the first "=" of a line, stepping over double-byte characters; npos when none.
std::size_t SettingSeparator(const std::string& line);
