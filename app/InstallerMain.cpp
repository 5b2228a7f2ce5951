// Entry of installer.exe. Which role the process plays comes from the trailer of its own file:
// a bare executable (no known trailer magic) asks whether to build a release installer. The
// roles behind the answer and the packed modes are started from here as they are built.
#include <windows.h>

#include "app/AppTexts.h"
#include "forms/Application.h"
#include "pack/ExeTrailer.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32Platform.h"

namespace {

std::uint32_t OwnTrailerMagic() {
  auto self = Platform().OpenFile(Platform().ExecutablePath(), FileMode::OpenRead, FileShare::DenyWrite);
  ExeTrailer trailer;
  return ReadExeTrailer(*self, trailer) ? trailer.magic : 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RestrictDllSearchToSystem32();
  Win32Platform platform;
  SetPlatform(&platform);
  Application().SetTitle(kDefaultApplicationTitle);

  int exitCode = 0;
  try {
    if (!IsKnownMagic(OwnTrailerMagic())) {
      const bool buildRelease = Platform().AskYesNo(Application().Title(), kPackagerQuestion);
      exitCode = buildRelease ? 10 : 0;  // the run mode the answer selects
    }
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, ToWide(e.what()).c_str(), ToWide(Application().Title()).c_str(), MB_OK | MB_ICONERROR);
    exitCode = 1;
  }
  return exitCode;
}
