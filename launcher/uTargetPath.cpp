#include "launcher/uTargetPath.h"

#include "common/PathParts.h"
#include "common/TextConvert.h"
#include "launcher/uConfigList.h"
#include "platform/Platform.h"

namespace {
constexpr int kCheckFileKeys = 8;  // CheckFile0 .. CheckFile7
}

std::string BuildTargetPath(const TConfigList& settings, const std::string& folder) {
  // A drive root already ends with its backslash ("D:\"); a second one would reach the started
  // program as "D:\\". The shell's empty path (virtual folders) still becomes "\".
  std::string target = folder.empty() ? std::string("\\") : WithTrailingBackslash(folder);
  // Byte for byte: "1 " or " 1" is not drive mode.
  if (settings.Value("DriveMode") == "1") target = DrivePart(target) + "\\";
  return target + TrimControls(settings.Value("AddPath"));
}

bool CheckFiles(const TConfigList& settings, const std::string& target) {
  const TCriticalErrorsOff quiet;
  for (int i = 0; i < kCheckFileKeys; ++i) {
    const std::string name = TrimControls(settings.Value("CheckFile" + std::to_string(i)));
    if (!name.empty() && !Platform().FileExists(target + name)) return false;
  }
  return true;
}
