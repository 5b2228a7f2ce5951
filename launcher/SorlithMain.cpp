// Entry of Sorlith.exe: the launcher's window on real windows, until the user installs, cancels
// or closes it.
#include <windows.h>

#include <exception>

#include "forms/Application.h"
#include "forms/win32/Win32Backend.h"
#include "launcher/LauncherTexts.h"
#include "launcher/Unit1.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32Platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Started from a medium or a download folder: no DLL is to be taken from beside us.
  RestrictDllSearchToSystem32();
  Win32Platform platform;
  SetPlatform(&platform);
  TWin32Backend backend;
  Application().SetTitle(sorlith::kProgramName);
  try {
    sorlith::TForm1 form;
    Application().SetMainForm(form);
    Application().Run(form);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, ToWide(e.what()).c_str(), ToWide(Application().Title()).c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}
