/*
 * Ties a model control to a window. The peer's pointer is kept as a window property, so any handle
 * maps back to its peer. Windows of the program's own classes reach the peer through OwnProc,
 * which links them at WM_NCCREATE, and standard controls reach it through a subclass whose
 * reference data is the peer. Model changes arrive in Changed, which does the common window work
 * and then the peer's Apply. Notifications a parent receives are passed on to the child's peer,
 * and every call into handlers runs under Guarded.
 */
#include "forms/win32/WinPeer.h"

#include "forms/Form.h"
#include "forms/win32/CommonControls.h"
#include "forms/win32/Dpi.h"
#include "forms/win32/Guarded.h"
#include "forms/win32/Win32Backend.h"
#include "platform/win32/Cp932.h"

namespace {
constexpr wchar_t kPeerProp[] = L"KitFormsPeer";
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

// The subclass, the property and the back pointer are removed before DestroyWindow, so the
// messages sent during destruction no longer reach this peer and FromHandle finds none.
TWinPeer::~TWinPeer() {
  if (!hwnd_) return;
  if (subclassed_) commoncontrols::RemoveWindowSubclass(hwnd_, StandardProc, kSubclassId);
  RemovePropW(hwnd_, kPeerProp);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  // A parent destroyed before may have taken this window with it.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

TWinPeer* TWinPeer::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<TWinPeer*>(GetPropW(hwnd, kPeerProp)) : nullptr;
}

// Registers the class on the first call only; later calls find it and return the name, so
// classStyle counts only the first time.
const wchar_t* TWinPeer::OwnClass(const wchar_t* name, UINT classStyle) {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return name;
  wc.cbSize = sizeof wc;
  wc.style = classStyle;
  wc.lpfnWndProc = OwnProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  RegisterClassExW(&wc);
  return name;
}

// Skips ancestors that have no window of their own, and gives null when none has one.
HWND TWinPeer::ParentHandle() const {
  for (TControl* p = control_.Parent(); p; p = p->Parent())
    if (TWinPeer* peer = p->Peer() ? p->Peer()->AsWinPeer() : nullptr; peer && peer->hwnd_) return peer->hwnd_;
  return nullptr;
}

// Every standard control is a child clipped by its siblings. If creation fails, hwnd_ stays null
// and Changed then does nothing, Apply included.
void TWinPeer::CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle) {
  static int nextId = 100;  // clear of IDOK and IDCANCEL, which the dialog keys send
  hwnd_ = CreateWindowExW(exStyle, className, L"", style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, ParentHandle(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return;
  SetPropW(hwnd_, kPeerProp, this);
  subclassed_ = commoncontrols::SetWindowSubclass(hwnd_, StandardProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

// this is passed as the creation parameter, so OwnProc links the window at WM_NCCREATE and the
// messages sent during CreateWindowExW already reach the peer. The property is set only once the
// call returns.
void TWinPeer::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentOrOwner) {
  hwnd_ = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parentOrOwner, nullptr, GetModuleHandleW(nullptr),
                          this);
  if (hwnd_) SetPropW(hwnd_, kPeerProp, this);
}

// Visible comes last, so a window is shown only after its font, text and bounds are set.
void TWinPeer::ApplyAll() {
  for (Prop p : {Prop::Font, Prop::Caption, Prop::Bounds, Prop::Enabled, Prop::Layout, Prop::Items, Prop::ItemIndex,
                 Prop::Checked, Prop::Lines, Prop::Range, Prop::Position, Prop::Visible})
    Changed(p);
}

void TWinPeer::Changed(Prop what) {
  if (!hwnd_) return;
  switch (what) {
    case Prop::Bounds: {
      const RECT r = DeviceBounds();
      SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case Prop::Visible:
      ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Prop::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case Prop::Caption:
      SetWindowTextFromModel(control_.Caption());
      break;
    case Prop::Font:
      SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
      break;
    case Prop::Focus:
      if (GetFocus() != hwnd_ && control_.Showing()) SetFocus(hwnd_);
      break;
    default:
      break;
  }
  Apply(what);
}

void TWinPeer::Rescale() {
  Changed(Prop::Font);
  Changed(Prop::Bounds);
}

UINT TWinPeer::Dpi() const { return dpi::OfWindow(hwnd_); }

int TWinPeer::Px(int designPixels) const { return dpi::Scale(designPixels, Dpi()); }

RECT TWinPeer::DeviceBounds() const { return dpi::Scale(control_.Bounds(), Dpi()); }

HFONT TWinPeer::FontHandle() const { return backend_.Fonts().Get(control_.Font(), Dpi()); }

void TWinPeer::SetWindowTextFromModel(const std::string& text) {
  const std::wstring wide = ToWide(text);
  // Writing the same text again would raise change notifications for nothing.
  const int n = GetWindowTextLengthW(hwnd_);
  // The buffer has room for the terminator: for n = 5 it holds 6 characters, and the resize drops
  // the terminator again.
  std::wstring current(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(hwnd_, current.data(), n + 1);
  current.resize(static_cast<std::size_t>(n));
  if (current != wide) SetWindowTextW(hwnd_, wide.c_str());
}

// Notifications a parent receives about its children go to the child's peer, found by the child's
// handle. False lets the default handling run for senders that are not ours. result is set before
// a WM_NOTIFY handler runs, so a handler that throws answers 0. A color message for which the
// child gives no brush also falls to the default.
bool TWinPeer::ForwardToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  TWinPeer* child = nullptr;
  switch (msg) {
    case WM_COMMAND:
      child = FromHandle(reinterpret_cast<HWND>(lp));
      if (!child) return false;
      Guarded([&] { child->OnCommand(HIWORD(wp)); });
      result = 0;
      return true;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      child = FromHandle(header->hwndFrom);
      if (!child) return false;
      result = 0;
      Guarded([&] { result = child->OnNotify(*header); });
      return true;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      child = FromHandle(item->hwndItem);
      if (!child) return false;
      Guarded([&] { child->OnDrawItem(*item); });
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      child = FromHandle(reinterpret_cast<HWND>(lp));
      HBRUSH brush = child ? child->OnCtlColor(reinterpret_cast<HDC>(wp)) : nullptr;
      if (!brush) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    default:
      return false;
  }
}

LRESULT TWinPeer::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (ForwardToChild(msg, wp, lp, result)) return result;
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Returns true when the handlers swallowed the key by turning it into 0. A handler that returns
// another byte has it written back into wp; for example, a handler that turns a into A makes the
// control receive A.
bool TWinPeer::RunKeyEvents(WPARAM& wp) {
  // The model's texts are Shift-JIS: only a character that is one byte there is handed to the
  // handlers (ASCII and half-width kana); a double-byte character goes to the control as it is.
  const std::string bytes = FromWide(std::wstring(1, static_cast<wchar_t>(wp)));
  if (bytes.size() != 1) return false;
  char key = bytes[0];
  Guarded([&] { key = control_.KeyPressEvents(key); });
  if (key == 0) return true;
  if (key != bytes[0]) wp = ToWide(std::string(1, key))[0];
  return false;
}

// Access keys are tried with false here, for characters that reached a control, while Dispatch
// tries them with true for Alt combinations. A focus change tells the form its active control
// before the default handling runs.
LRESULT TWinPeer::SubclassProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CHAR: {
      if (RunKeyEvents(wp)) return 0;
      // What the handlers left may be an access key of the form (not in an edit box's form).
      const std::string bytes = FromWide(std::wstring(1, static_cast<wchar_t>(wp)));
      TForm* f = control_.Form();
      bool taken = false;
      if (f && bytes.size() == 1) Guarded([&] { taken = f->AccessKeyFromUser(bytes[0], false); });
      if (taken) return 0;
      break;
    }
    case WM_SETFOCUS:
      if (TForm* f = control_.Form()) Guarded([&] { f->SetActiveControl(&control_); });
      break;
    default:
      break;
  }
  return CallDefault(msg, wp, lp);
}

LRESULT TWinPeer::CallDefault(UINT msg, WPARAM wp, LPARAM lp) {
  return subclassed_ ? commoncontrols::DefSubclassProc(hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

// If WindowProc throws, done stays false and the default procedure answers the message instead.
// Before WM_NCCREATE no peer is set, so the default procedure answers those messages too.
LRESULT CALLBACK TWinPeer::OwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* peer = static_cast<TWinPeer*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    peer->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* peer = reinterpret_cast<TWinPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  bool done = false;
  Guarded([&] {
    result = peer->WindowProc(msg, wp, lp);
    done = true;
  });
  return done ? result : DefWindowProcW(hwnd, msg, wp, lp);
}

// When the window is destroyed along with its parent while the peer still lives, the subclass is
// removed here and subclassed_ is cleared, so the destructor does not remove it a second time.
LRESULT CALLBACK TWinPeer::StandardProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* peer = reinterpret_cast<TWinPeer*>(ref);
  if (msg == WM_NCDESTROY) {
    commoncontrols::RemoveWindowSubclass(hwnd, StandardProc, kSubclassId);
    peer->subclassed_ = false;
    return commoncontrols::DefSubclassProc(hwnd, msg, wp, lp);
  }
  return peer->SubclassProc(msg, wp, lp);
}
