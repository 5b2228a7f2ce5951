// Entry of Sorlith.exe: the launcher's window on real windows, until the user installs, cancels
// or closes it.
#include <windows.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "forms/Application.h"
#include "forms/Control.h"
#include "forms/win32/Peers.h"
#include "forms/win32/Win32Backend.h"
#include "launcher/LauncherTexts.h"
#include "launcher/LauncherForm.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32Platform.h"

namespace {

// MakeWin32Peer without the radio group and the paint box, which the launcher's window does not
// have: their peers (and the paint box's pictures) stay out of Sorlith.exe.
std::unique_ptr<IControlPeer> MakeLauncherPeer(TWin32Backend& backend, TControl& control) {
  switch (control.Kind()) {
    case ControlKind::Form:
      return MakeFormPeer(backend, control);
    case ControlKind::PageControl:
    case ControlKind::TabSheet:
    case ControlKind::GroupBox:
      return MakeContainerPeer(backend, control);
    case ControlKind::ShellTree:
      return MakeShellTreePeer(backend, control);
    case ControlKind::RadioGroup:
    case ControlKind::PaintBox:
      throw std::logic_error("Sorlith.exe has no window for control " + control.Name());
    default:
      return MakeControlPeer(backend, control);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Started from a medium or a download folder: no DLL is to be taken from beside us.
  RestrictDllSearchToSystem32();
  Win32Platform platform;
  SetPlatform(&platform);
  TWin32Backend backend(MakeLauncherPeer);
  Application().SetTitle(sorlith::kProgramName);
  try {
    sorlith::TLauncherForm form;
    Application().SetMainForm(form);
    Application().Run(form);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, ToWide(e.what()).c_str(), ToWide(Application().Title()).c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}
