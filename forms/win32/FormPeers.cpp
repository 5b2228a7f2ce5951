// The form's window and the windows that hold other controls.
#include <algorithm>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/ListCtrls.h"
#include "forms/StdCtrls.h"
#include "forms/win32/Dpi.h"
#include "forms/win32/Guarded.h"
#include "forms/win32/Peers.h"
#include "forms/win32/Win32Backend.h"
#include "forms/win32/WinPeer.h"
#include "platform/win32/Cp932.h"

namespace {

HWND HandleOf(const TControl* c) {
  TWinPeer* peer = c && c->Peer() ? c->Peer()->AsWinPeer() : nullptr;
  return peer ? peer->Handle() : nullptr;
}

class TFormPeer : public TWinPeer {
 public:
  TFormPeer(TWin32Backend& backend, TForm& form) : TWinPeer(backend, form), form_(form) {
    CreateOwn(OwnClass(L"KitForm", CS_DBLCLKS), TWin32Backend::FormStyle(form), TWin32Backend::FormExStyle(form),
              HandleOf(form.Owner()));
    ApplyAll();
  }

  void Changed(Prop what) override {
    if (!hwnd_) return;
    switch (what) {
      case Prop::Bounds: {
        // The model places the client area; the window is that plus its frame. A move the
        // window made itself (the user's, the system's) is already where the model now says.
        if (following_) break;
        RECT outer = OuterRect(Dpi());
        SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      case Prop::Layout:
        SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(TWin32Backend::FormStyle(form_)));
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(TWin32Backend::FormExStyle(form_)));
        Changed(Prop::Bounds);
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        break;
      case Prop::Visible:
        if (form_.Visible()) {
          ShowWindow(hwnd_, SW_SHOWNORMAL);
          SetForegroundWindow(hwnd_);
          if (HWND focus = HandleOf(form_.ActiveControl())) SetFocus(focus);
        } else {
          ShowWindow(hwnd_, SW_HIDE);
        }
        break;
      case Prop::Caption:
        SetWindowTextFromModel(form_.Caption());
        break;
      default:
        break;
    }
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_CLOSE:
        // Close box, Alt+F4 and the system menu: the form's close rules decide.
        form_.Close();
        return 0;
      case WM_COMMAND:
        if (lp == 0 || !FromHandle(reinterpret_cast<HWND>(lp))) {
          if (LOWORD(wp) == IDOK) return PressEnter(), 0;
          if (LOWORD(wp) == IDCANCEL) {
            if (TButton* b = form_.CancelButton()) b->ClickFromUser();
            return 0;
          }
        }
        break;
      case WM_CHAR: {
        // No control has the focus: the form's own key handler, then the access keys.
        if (RunFormKey(wp)) return 0;
        const std::string bytes = FromWide(std::wstring(1, static_cast<wchar_t>(wp)));
        if (bytes.size() == 1 && form_.AccessKeyFromUser(bytes[0], false)) return 0;
        break;
      }
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
          if (HWND focus = HandleOf(form_.ActiveControl())) {
            SetFocus(focus);
            return 0;
          }
        }
        break;
      case WM_MOVE: {
        // The user moved the window: the model keeps the client area's place. Moves of the
        // hidden window are the model's own (creation, placement).
        if (!IsWindowVisible(hwnd_)) break;
        POINT p{0, 0};
        ClientToScreen(hwnd_, &p);
        const UINT d = Dpi();
        following_ = true;
        Guarded([&] { form_.SetBounds(dpi::Unscale(p.x, d), dpi::Unscale(p.y, d), form_.Width(), form_.Height()); });
        following_ = false;
        return 0;
      }
      case kWmGetDpiScaledSize: {
        // Asked before a move to a monitor of another scale: the window that holds the design's
        // client area at the new DPI, so that the suggested rectangle below fits it exactly.
        const auto newDpi = static_cast<UINT>(wp);
        RECT outer{0, 0, dpi::Scale(form_.Width(), newDpi), dpi::Scale(form_.Height(), newDpi)};
        dpi::AdjustWindowRect(outer, TWin32Backend::FormStyle(form_), TWin32Backend::FormExStyle(form_), newDpi);
        auto* size = reinterpret_cast<SIZE*>(lp);
        size->cx = outer.right - outer.left;
        size->cy = outer.bottom - outer.top;
        return TRUE;
      }
      case kWmDpiChanged: {
        // Moved to a monitor of another scale: the system's suggested rectangle, then every
        // control laid out again at the new scale.
        const auto* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        std::vector<TControl*> stack;
        for (auto& c : form_.Children()) stack.push_back(c.get());
        while (!stack.empty()) {
          TControl* c = stack.back();
          stack.pop_back();
          if (TWinPeer* peer = c->Peer() ? c->Peer()->AsWinPeer() : nullptr) peer->Rescale();
          for (auto& g : c->Children()) stack.push_back(g.get());
        }
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
      }
      default:
        break;
    }
    return TWinPeer::WindowProc(msg, wp, lp);
  }

 private:
  void PressEnter() {
    // Enter on a focused button clicks it; elsewhere it clicks the form's default button.
    if (TWinPeer* focus = FromHandle(GetFocus()); focus && focus->Control().Kind() == ControlKind::Button) {
      static_cast<TButton&>(focus->Control()).ClickFromUser();
      return;
    }
    if (TButton* b = form_.DefaultButton()) b->ClickFromUser();
  }

  // Messages of newer systems, by number: the headers for XP do not have them.
  static constexpr UINT kWmDpiChanged = 0x02E0;
  static constexpr UINT kWmGetDpiScaledSize = 0x02E4;

  // The window rectangle around the model's client area at this DPI: the client area's place
  // and size scaled each on its own, so that its size is always the design size at that scale.
  RECT OuterRect(UINT d) const {
    const TRect r = form_.Bounds();
    const int left = dpi::Scale(r.left, d), top = dpi::Scale(r.top, d);
    RECT outer{left, top, left + dpi::Scale(r.Width(), d), top + dpi::Scale(r.Height(), d)};
    dpi::AdjustWindowRect(outer, TWin32Backend::FormStyle(form_), TWin32Backend::FormExStyle(form_), d);
    return outer;
  }

  bool RunFormKey(WPARAM wp) {
    const std::string bytes = FromWide(std::wstring(1, static_cast<wchar_t>(wp)));
    if (bytes.size() != 1 || !form_.OnKeyPress) return false;
    char key = bytes[0];
    form_.OnKeyPress(form_, key);
    return key == 0;
  }

  TForm& form_;
  bool following_ = false;
};

// Page controls, pages and group boxes: windows that only hold children. A group box draws its
// etched frame with the caption in the top edge itself, so that its children stay children of
// a window of ours and their notifications reach their peers.
class TContainerPeer : public TWinPeer {
 public:
  TContainerPeer(TWin32Backend& backend, TControl& control) : TWinPeer(backend, control) {
    CreateOwn(OwnClass(L"KitContainer", 0), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
              ParentHandle());
    ApplyAll();
  }

 protected:
  bool Framed() const {
    return control_.Kind() == ControlKind::GroupBox || control_.Kind() == ControlKind::RadioGroup;
  }

  void Apply(Prop what) override {
    if (Framed() && (what == Prop::Caption || what == Prop::Font || what == Prop::Bounds))
      InvalidateRect(hwnd_, nullptr, TRUE);
  }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_PAINT && Framed()) {
      PaintFrame();
      return 0;
    }
    return TWinPeer::WindowProc(msg, wp, lp);
  }

  // Height of the caption line, where the frame's top edge runs through the middle.
  int CaptionHeight() {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, FontHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return tm.tmHeight;
  }

 private:
  void PaintFrame() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    HGDIOBJ old = SelectObject(dc, FontHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT r;
    GetClientRect(hwnd_, &r);
    r.top += tm.tmHeight / 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    if (!control_.Caption().empty()) {
      const std::wstring text = L" " + ToWide(control_.Caption()) + L" ";
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(control_.EffectivelyEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      SetBkMode(dc, OPAQUE);
      TextOutW(dc, Px(8), 0, text.c_str(), static_cast<int>(text.size()));
    }
    SelectObject(dc, old);
    EndPaint(hwnd_, &ps);
  }
};

// A radio group: the frame, and one radio button per entry, stacked in the frame.
class TRadioGroupPeer : public TContainerPeer {
 public:
  TRadioGroupPeer(TWin32Backend& backend, TRadioGroup& group) : TContainerPeer(backend, group), group_(group) {
    Rebuild();
  }
  ~TRadioGroupPeer() override {
    for (HWND b : buttons_)
      if (IsWindow(b)) DestroyWindow(b);
  }

 protected:
  void Apply(Prop what) override {
    TContainerPeer::Apply(what);
    if (what == Prop::Items || what == Prop::Bounds || what == Prop::Layout || what == Prop::Font) Rebuild();
    if (what == Prop::ItemIndex) ShowChoice();
  }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
      for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] == reinterpret_cast<HWND>(lp)) {
          group_.ChooseFromUser(static_cast<int>(i));
          ShowChoice();
          return 0;
        }
    }
    return TContainerPeer::WindowProc(msg, wp, lp);
  }

 private:
  void Rebuild() {
    if (!hwnd_) return;
    for (HWND b : buttons_) DestroyWindow(b);
    buttons_.clear();
    const auto& items = group_.Items();
    if (items.empty()) return;
    const int top = CaptionHeight() + Px(2);
    const int columns = group_.Columns();
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    const RECT box = DeviceBounds();
    const int cellW = static_cast<int>(box.right - box.left - Px(16)) / columns;
    const int cellH = std::max<int>(1, (box.bottom - box.top - top - Px(6)) / rows);
    HFONT font = FontHandle();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
      HWND b = CreateWindowExW(0, WC_BUTTONW, ToWide(items[i]).c_str(),
                               WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
                               Px(8) + col * cellW, top + row * cellH, cellW, std::min(cellH, Px(20)), hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      buttons_.push_back(b);
    }
    ShowChoice();
  }

  void ShowChoice() {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      SendMessageW(buttons_[i], BM_SETCHECK, static_cast<int>(i) == group_.ItemIndex() ? BST_CHECKED : BST_UNCHECKED,
                   0);
  }

  TRadioGroup& group_;
  std::vector<HWND> buttons_;
};

}  // namespace

std::unique_ptr<IControlPeer> MakeFormPeer(TWin32Backend& backend, TControl& control) {
  return std::make_unique<TFormPeer>(backend, static_cast<TForm&>(control));
}

std::unique_ptr<IControlPeer> MakeContainerPeer(TWin32Backend& backend, TControl& control) {
  return std::make_unique<TContainerPeer>(backend, control);
}

std::unique_ptr<IControlPeer> MakeRadioGroupPeer(TWin32Backend& backend, TControl& control) {
  return std::make_unique<TRadioGroupPeer>(backend, static_cast<TRadioGroup&>(control));
}
