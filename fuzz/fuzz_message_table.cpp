// MessageData.dat over arbitrary bytes: the lines, the lookup, the package blocks and the default
// folder's backslash. Input: one byte n, then n bytes of a setting name, then the file's text.
// Every line must be a piece of the text without a line break or zero byte; a value must be the
// tail of a line after its name and "="; block items must be trimmed lines of the table.
#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "platform/host/HostPlatform.h"
#include "settings/MessageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HostPlatform platform;  // names outside ASCII compare through the platform
  SetPlatform(&platform);
  InputCursor in(data, size);
  const std::string name = in.Text(in.U8());
  const std::string text = in.Text(in.Left());

  TMessageTable table(text);
  for (const std::string& line : table.Lines()) {
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(text.find(line) != std::string::npos);
  }

  for (const std::string& asked : {name, std::string("package0"), std::string("DirectorySettingDefDir")}) {
    const std::string value = table.Value(asked);
    if (value.empty()) continue;
    const bool isTail = std::any_of(table.Lines().begin(), table.Lines().end(), [&](const std::string& line) {
      const std::size_t eq = SettingSeparator(line);
      return eq != std::string::npos && line.substr(eq + 1) == value;
    });
    FUZZ_CHECK(isTail);
  }

  for (int index = 0; index < 3; ++index) {
    const auto block = table.ReadPackageBlock(index);
    if (!block) continue;
    FUZZ_CHECK(!block->empty());
    for (const std::string& item : *block) {
      FUZZ_CHECK(!item.empty() && item != "}" && item != "{" && item.rfind("//", 0) != 0);
      FUZZ_CHECK(static_cast<unsigned char>(item.front()) > 0x20 && static_cast<unsigned char>(item.back()) > 0x20);
    }
  }

  // The default folder gains one backslash at most, and a non-empty one ends with that byte (after a
  // broken last character, a lone lead byte, the two then read as one character: the text was
  // not Shift-JIS to begin with).
  const std::string before = table.Value("DirectorySettingDefDir");
  table.AppendDefDirBackslash();
  const std::string after = table.Value("DirectorySettingDefDir");
  FUZZ_CHECK(after == before || after == before + "\\");
  FUZZ_CHECK(after.empty() || after.back() == '\\');
  return 0;
}
