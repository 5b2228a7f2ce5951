#include "forms/win32/Win32Backend.h"

#include <objbase.h>

#include <algorithm>
#include <vector>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/Timer.h"
#include "forms/win32/CommonControls.h"
#include "forms/win32/Dpi.h"
#include "forms/win32/Guarded.h"
#include "forms/win32/Peers.h"
#include "forms/win32/WinPeer.h"
#include "platform/win32/Cp932.h"

namespace {
constexpr wchar_t kTimerClass[] = L"KitFormsTimers";

// The thread's enabled, visible windows other than one.
struct Others {
  HWND self;
  std::vector<HWND> enabled;
};

BOOL CALLBACK CollectOthers(HWND hwnd, LPARAM lp) {
  auto* o = reinterpret_cast<Others*>(lp);
  if (hwnd != o->self && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) o->enabled.push_back(hwnd);
  return TRUE;
}

HWND HandleOf(const TControl& c) {
  TWinPeer* peer = c.Peer() ? c.Peer()->AsWinPeer() : nullptr;
  return peer ? peer->Handle() : nullptr;
}
}  // namespace

TWin32Backend::TWin32Backend(TPeerFactory makePeer) : makePeer_(makePeer) {
  previous_ = Application().SetBackend(this);
}

// The windowing is set up by the first thing that needs it, not at the start: a run that shows
// no window (an unattended one, a relaunch that only starts its copy) then never connects to the
// desktop, which under Wine starts the desktop process and costs about as much as the program's
// own start.
void TWin32Backend::Ready() {
  if (ready_) return;
  ready_ = true;
  commoncontrols::Load();
  // The shell tree talks to the shell's folders through COM, on this thread.
  comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TimerWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTimerClass;
  RegisterClassExW(&wc);
  timerWindow_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
  SetWindowLongPtrW(timerWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWin32Backend::~TWin32Backend() {
  Application().SetBackend(previous_);
  for (auto& [id, timer] : timers_) KillTimer(timerWindow_, id);
  if (timerWindow_) DestroyWindow(timerWindow_);
  if (comReady_) CoUninitialize();
}

std::unique_ptr<IControlPeer> TWin32Backend::CreatePeer(TControl& control) {
  Ready();
  return makePeer_(*this, control);
}

LRESULT CALLBACK TWin32Backend::TimerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_TIMER) return DefWindowProcW(hwnd, msg, wp, lp);
  auto* self = reinterpret_cast<TWin32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return 0;
  // Found first and fired outside the loop: the handler may stop or restart timers, which changes
  // the list.
  TTimer* fired = nullptr;
  for (const auto& [id, timer] : self->timers_)
    if (id == static_cast<UINT_PTR>(wp)) fired = timer;
  if (fired) Guarded([&] { fired->Fire(); });
  return 0;
}

void TWin32Backend::TimerChanged(TTimer& timer, bool running) {
  Ready();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second == &timer) {
      KillTimer(timerWindow_, it->first);
      timers_.erase(it);
      break;
    }
  }
  if (!running) return;
  const UINT_PTR id = nextTimerId_++;
  if (SetTimer(timerWindow_, id, static_cast<UINT>(timer.Interval()), nullptr)) timers_.emplace_back(id, &timer);
}

void TWin32Backend::Dispatch(MSG& msg) {
  // Tab, Enter, Escape and Alt with a key are the form's (FormKeys.cpp), unless the focused
  // control wants the key itself (an open drop-down list takes Enter and Escape).
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  TWinPeer* rootPeer = TWinPeer::FromHandle(root);
  if (rootPeer && rootPeer->Control().Kind() == ControlKind::Form) {
    auto& form = static_cast<TForm&>(rootPeer->Control());
    TWinPeer* focus = TWinPeer::FromHandle(GetFocus());
    bool handled = false;
    if (msg.message == WM_KEYDOWN && !(focus && focus->WantsKey(static_cast<UINT>(msg.wParam)))) {
      if (msg.wParam == VK_TAB) {
        Guarded([&] { form.SelectNext(GetKeyState(VK_SHIFT) >= 0); });
        handled = true;
      } else if (msg.wParam == VK_RETURN) {
        Guarded([&] { handled = form.EnterFromUser(); });
      } else if (msg.wParam == VK_ESCAPE) {
        Guarded([&] { handled = form.EscapeFromUser(); });
      }
    } else if (msg.message == WM_SYSCHAR) {
      const std::string bytes = FromWide(std::wstring(1, static_cast<wchar_t>(msg.wParam)));
      if (bytes.size() == 1) Guarded([&] { handled = form.AccessKeyFromUser(bytes[0], true); });
    }
    if (handled) return;
  }
  // Characters go to their window as they are, so that a focused button's key handler sees
  // them first; the peers then try them as access keys.
  if (msg.message != WM_CHAR) {
    if (rootPeer && IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void TWin32Backend::RunModal(TForm& form) {
  Ready();
  // Every other window of ours is disabled while the modal form runs, as the system's own
  // modal dialogs do with their owner.
  Others others{HandleOf(form), {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectOthers, reinterpret_cast<LPARAM>(&others));
  const std::vector<HWND>& disabled = others.enabled;
  HWND self = others.self;
  for (HWND h : disabled) EnableWindow(h, FALSE);
  if (self) {
    SetForegroundWindow(self);
    if (TControl* c = form.ActiveControl(); c && HandleOf(*c)) SetFocus(HandleOf(*c));
  }

  MSG msg;
  while (!form.ModalEnded()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The application is ending: leave the quit message for the main loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      Application().Terminate();
      break;
    }
    Dispatch(msg);
  }
  // Enable the others before this one hides, so that the system activates the owner again.
  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) EnableWindow(*it, TRUE);
  if (TForm* owner = form.Owner(); owner && HandleOf(*owner)) SetActiveWindow(HandleOf(*owner));
}

void TWin32Backend::RunMainLoop() {
  Ready();
  MSG msg;
  while (!Application().Terminated()) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      Dispatch(msg);
    } else if (!Application().Idle()) {
      // Nothing to do until the next message (a timer's included).
      WaitMessage();
    }
  }
}

void TWin32Backend::QuitMainLoop() { PostQuitMessage(0); }

void TWin32Backend::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    Dispatch(msg);
  }
}

int TWin32Backend::ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind) {
  Ready();
  UINT flags = MB_OK | MB_ICONINFORMATION;
  if (kind == TMsgBoxKind::Error) flags = MB_OK | MB_ICONERROR;
  if (kind == TMsgBoxKind::YesNo) flags = MB_YESNO | MB_ICONQUESTION;
  if (kind == TMsgBoxKind::Plain) flags = MB_OK;
  const int r = MessageBoxW(GetActiveWindow(), ToWide(text).c_str(), ToWide(title).c_str(), flags);
  return r == IDYES ? mr::Yes : r == IDNO ? mr::No : mr::Ok;
}

// The forms place themselves in design pixels: the work area of the screen where new windows
// appear, at that screen's scale.
TRect TWin32Backend::WorkArea() {
  RECT r{0, 0, 800, 600};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  const UINT d = dpi::System();
  return {dpi::Unscale(r.left, d), dpi::Unscale(r.top, d), dpi::Unscale(r.right, d), dpi::Unscale(r.bottom, d)};
}

DWORD TWin32Backend::FormStyle(const TForm& form) {
  DWORD style = WS_CLIPCHILDREN;
  switch (form.BorderStyle()) {
    case TBorderStyle::Sizeable:
      style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
      break;
    case TBorderStyle::Single:
      style |= WS_OVERLAPPED | WS_CAPTION;
      break;
    case TBorderStyle::Dialog:
      style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
      break;
    case TBorderStyle::None:
      style |= WS_POPUP;
      break;
  }
  if (form.BorderStyle() != TBorderStyle::None && form.SystemMenu()) {
    style |= WS_SYSMENU;
    // A dialog border never carries the minimise and maximise boxes.
    if (form.BorderStyle() != TBorderStyle::Dialog) {
      if (form.MinimizeBox()) style |= WS_MINIMIZEBOX;
      if (form.MaximizeBox()) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

DWORD TWin32Backend::FormExStyle(const TForm& form) {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (form.BorderStyle() == TBorderStyle::Dialog) ex |= WS_EX_DLGMODALFRAME;
  return ex;
}

TRect TWin32Backend::FrameExtents(const TForm& form) {
  RECT r{0, 0, 0, 0};
  const UINT d = dpi::OfWindow(HandleOf(form));
  dpi::AdjustWindowRect(r, FormStyle(form), FormExStyle(form), d);
  return {dpi::Unscale(-r.left, d), dpi::Unscale(-r.top, d), dpi::Unscale(r.right, d), dpi::Unscale(r.bottom, d)};
}

bool TWin32Backend::IsActive(const TForm& form) {
  HWND h = HandleOf(form);
  return h && GetActiveWindow() == h;
}
