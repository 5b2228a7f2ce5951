// The launcher's settings reader and target path over arbitrary Config.dat bytes. Input: one byte
// n, then n bytes of folder path, then the file's text. Every line must be a piece of the input
// without a line break or zero byte, every value the tail of one of those lines after its name
// and "=", and the target path must keep the folder and end with the trimmed AddPath.
#include <algorithm>

#include "common/uAnsiLowerCase.h"
#include "fuzz/FuzzSupport.h"
#include "common/TextConvert.h"
#include "launcher/uConfigList.h"
#include "launcher/uTargetPath.h"

namespace {

const char* const kNames[] = {"TitleCaption", "FormCaption", "TreeViewCaption", "CheckFile0", "CheckFile7",
                              "DriveMode",    "AddPath",     "ExcuteApp",       "ExcuteParam"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputCursor in(data, size);
  const std::string folder = in.Text(in.U8());
  const std::string text = in.Text(in.Left());

  TConfigList settings;
  settings.LoadFromText(text);
  std::size_t bytes = 0;
  for (const std::string& line : settings.Lines()) {
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(text.find(line) != std::string::npos);
    bytes += line.size();
  }
  FUZZ_CHECK(bytes <= text.size());

  for (const char* name : kNames) {
    const std::string value = settings.Value(name);
    if (value.empty()) continue;
    const std::string head = std::string(name) + "=";
    const bool found = std::any_of(settings.Lines().begin(), settings.Lines().end(), [&](const std::string& line) {
      return line.size() == head.size() + value.size() && SameTextNoCase(line.substr(0, head.size()), head) &&
             line.compare(head.size(), std::string::npos, value) == 0;
    });
    FUZZ_CHECK(found);
  }

  const std::string target = BuildTargetPath(settings, folder);
  const std::string addPath = TrimControls(settings.Value("AddPath"));
  FUZZ_CHECK(target.size() >= addPath.size());
  FUZZ_CHECK(target.compare(target.size() - addPath.size(), std::string::npos, addPath) == 0);
  if (settings.Value("DriveMode") != "1") FUZZ_CHECK(target.compare(0, folder.size(), folder) == 0);
  return 0;
}
