#include "app/SelfRemoval.h"

#include <exception>

#include "platform/Platform.h"

void ScheduleSelfRemoval() {
  try {
    const std::string path = Platform().FullPath(Platform().ExecutablePath());
    if (Platform().Version().platformId == 2) {
      Platform().DelayDeleteFile(path);
    } else {
      ScheduleDeleteViaWininit(path);
    }
  } catch (const std::exception&) {
    // Without the rights to record it the file simply stays.
  }
}

void ScheduleDeleteViaWininit(const std::string& path) {
  try {
    Platform().WriteProfileString(Platform().WindowsFolder() + "\\WININIT.INI", "rename", "NUL", path);
  } catch (const std::exception&) {
  }
}
