#include "app/SelfRemoval.h"

#include <exception>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"

namespace {

// A folder that the relaunch made for its copy: "ist..." directly in the temporary folder.
bool IsRelaunchFolder(const std::string& folder) {
  const std::string temp = FoldCase(WithTrailingBackslash(Platform().FullPath(Platform().TempFolder())));
  return FoldCase(NamePart(folder)).rfind("ist", 0) == 0 && FoldCase(FolderPart(folder)) == temp;
}

}  // namespace

void ScheduleSelfRemoval() {
  try {
    const std::string path = Platform().FullPath(Platform().ExecutablePath());
    Platform().DelayDeleteFile(path);
    // The relaunch's private folder goes after the copy (the system removes it only when empty).
    const std::string folder = WithoutTrailingBackslash(FolderPart(path));
    if (IsRelaunchFolder(folder)) Platform().DelayDeleteFile(folder);
  } catch (const std::exception&) {
    // Without the rights to record it the file simply stays.
  }
}
