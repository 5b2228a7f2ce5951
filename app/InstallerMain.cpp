// Entry of installer.exe: the platform, the window backend, the application title, then the main
// form, whose start-up sequence decides the role of this process (packager, installer or
// uninstaller, or the relaunch of a packed one from a temporary copy).
#include <windows.h>

#include <exception>

#include "app/AppTexts.h"
#include "app/Unit1.h"
#include "forms/Application.h"
#include "forms/win32/Win32Backend.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32Platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything else can load a library: the program runs from download folders and from the
  // temporary folder, where a planted DLL must not be picked up.
  RestrictDllSearchToSystem32();
  Win32Platform platform;
  SetPlatform(&platform);
  TWin32Backend backend;
  Application().SetTitle(kDefaultApplicationTitle);

  TForm1 form;
  Application().SetMainForm(form);
  try {
    form.FormCreate(form);
  } catch (const std::exception& e) {
    // A start-up that failed half-way leaves no wizard worth showing.
    Application().ShowException(e);
    form.State().ExitCode = exitcode::kFailed;
    form.EndProgram();
  }
  Application().Run(form);
  return form.State().ExitCode;
}
