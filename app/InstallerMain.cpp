// Entry of installer.exe: the platform, the window backend, the application title, then the run,
// whose start-up sequence decides the role of this process (packager, installer or uninstaller,
// or the relaunch of a packed one from a temporary copy) and its front end.
#include <windows.h>

#include <exception>

#include "app/AppTexts.h"
#include "app/ProgramRun.h"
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

  TProgramRun run;
  try {
    run.Start();
  } catch (const std::exception& e) {
    // A start-up that failed half-way leaves no wizard worth showing.
    Application().ShowException(e);
    run.State().ExitCode = exitcode::kFailed;
    run.Context.EndProgram();
  }
  if (TMainForm* form = run.Form()) Application().Run(*form);
  return run.State().ExitCode;
}
