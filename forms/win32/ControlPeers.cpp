// The standard controls behind buttons, check boxes, labels, bevels, edit lines, memos, combo
// boxes and progress bars.
#include <string>

#include "forms/Form.h"
#include "forms/ListCtrls.h"
#include "forms/ProgressBar.h"
#include "forms/StdCtrls.h"
#include "forms/win32/Peers.h"
#include "forms/win32/Win32Backend.h"
#include "forms/win32/WinPeer.h"
#include "platform/win32/Cp932.h"

namespace {

// Reads the text as UTF-16 and converts it with FromWide: the buffer holds n+1 characters for the
// terminator GetWindowTextW writes, then is cut back to n so the result has no trailing NUL.
std::string WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return FromWide(text);
}

// TColor is read as 0xRRGGBB with red in the high byte, while RGB puts red in the low byte, so
// 0x336699 becomes the COLORREF 0x996633.
COLORREF ToColorRef(TColor c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

class TButtonPeer : public TWinPeer {
 public:
  TButtonPeer(TWin32Backend& backend, TButton& button) : TWinPeer(backend, button), button_(button) {
    CreateStandard(WC_BUTTONW, WS_TABSTOP | Style());
    ApplyAll();
  }
  void OnCommand(WORD code) override {
    if (code == BN_CLICKED) button_.ClickFromUser();
  }

 protected:
  void Apply(Prop what) override {
    // BM_SETSTYLE with TRUE redraws at once, so a change of Default() shows without waiting for a
    // repaint.
    if (what == Prop::Layout) SendMessageW(hwnd_, BM_SETSTYLE, Style(), TRUE);
  }
  LRESULT SubclassProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Enter sent straight to the button (not through a message loop's dialog keys) clicks it.
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
      button_.ClickFromUser();
      // Returning here, without the base procedure, keeps the key from being handled twice.
      return 0;
    }
    return TWinPeer::SubclassProc(msg, wp, lp);
  }

 private:
  DWORD Style() const { return button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }
  TButton& button_;
};

class TCheckBoxPeer : public TWinPeer {
 public:
  TCheckBoxPeer(TWin32Backend& backend, TCheckBox& box) : TWinPeer(backend, box), box_(box) {
    // BS_CHECKBOX does not toggle itself on a click, unlike BS_AUTOCHECKBOX; the mark shown is
    // whatever Apply(Prop::Checked) last sent.
    CreateStandard(WC_BUTTONW, WS_TABSTOP | BS_CHECKBOX);
    ApplyAll();
  }
  void OnCommand(WORD code) override {
    if (code == BN_CLICKED) box_.ClickFromUser();
  }

 protected:
  void Apply(Prop what) override {
    if (what == Prop::Checked) SendMessageW(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

 private:
  TCheckBox& box_;
};

// Labels are drawn by us: the standard static control cannot centre wrapped text vertically.
class TLabelPeer : public TWinPeer {
 public:
  TLabelPeer(TWin32Backend& backend, TLabel& label) : TWinPeer(backend, label), label_(label) {
    CreateStandard(WC_STATICW, SS_OWNERDRAW);
    ApplyAll();
  }
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const TColor back = label_.Color();
    if (back == kColorDefault) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    } else {
      HBRUSH brush = CreateSolidBrush(ToColorRef(back));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
    HGDIOBJ old = SelectObject(dc, FontHandle());
    const TColor fore = label_.Font().color;
    // A disabled label is grey whatever its colour; otherwise the default colour gives the system
    // button text, else the font's own colour.
    SetTextColor(dc, !label_.EffectivelyEnabled() ? GetSysColor(COLOR_GRAYTEXT)
                     : fore == kColorDefault      ? GetSysColor(COLOR_BTNTEXT)
                                                  : ToColorRef(fore));
    SetBkMode(dc, TRANSPARENT);
    UINT flags = DT_EXPANDTABS;
    if (label_.WordWrap()) flags |= DT_WORDBREAK;
    if (label_.Alignment() == TAlignment::Center) flags |= DT_CENTER;
    if (label_.Alignment() == TAlignment::Right) flags |= DT_RIGHT;
    const std::wstring text = ToWide(label_.Caption());
    // For any layout but Top, DT_CALCRECT measures the text without drawing it, wrapped to the
    // label's width when WordWrap is set, and the top edge moves down by half or all of the spare
    // height: a 40-pixel label with 16 pixels of text starts 12 down when centred and 24 down
    // otherwise.
    if (label_.Layout() != TTextLayout::Top) {
      RECT calc = r;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, flags | DT_CALCRECT);
      const int free = (r.bottom - r.top) - (calc.bottom - calc.top);
      r.top += label_.Layout() == TTextLayout::Center ? free / 2 : free;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    // Restores the previous font so the device context is handed back as it came.
    SelectObject(dc, old);
  }

 protected:
  void Apply(Prop what) override {
    if (what == Prop::Caption || what == Prop::Layout || what == Prop::Color || what == Prop::Font ||
        what == Prop::Enabled)
      InvalidateRect(hwnd_, nullptr, FALSE);
  }

 private:
  TLabel& label_;
};

class TBevelPeer : public TWinPeer {
 public:
  TBevelPeer(TWin32Backend& backend, TBevel& bevel) : TWinPeer(backend, bevel), bevel_(bevel) {
    CreateStandard(WC_STATICW, SS_OWNERDRAW);
    ApplyAll();
  }
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Any shape other than the four lines draws all four sides; Lowered picks the etched edge,
    // otherwise the bump.
    UINT sides = BF_RECT;
    switch (bevel_.Shape()) {
      case TBevelShape::TopLine: sides = BF_TOP; break;
      case TBevelShape::BottomLine: sides = BF_BOTTOM; break;
      case TBevelShape::LeftLine: sides = BF_LEFT; break;
      case TBevelShape::RightLine: sides = BF_RIGHT; break;
      default: break;
    }
    DrawEdge(item.hDC, &r, bevel_.Lowered() ? EDGE_ETCHED : EDGE_BUMP, sides);
  }

 protected:
  void Apply(Prop what) override {
    if (what == Prop::Layout) InvalidateRect(hwnd_, nullptr, FALSE);
  }

 private:
  TBevel& bevel_;
};

class TEditPeer : public TWinPeer {
 public:
  TEditPeer(TWin32Backend& backend, TEdit& edit) : TWinPeer(backend, edit), edit_(edit) {
    CreateStandard(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    ApplyAll();
  }
  void OnCommand(WORD code) override {
    // Every change to the edit's text, such as a keystroke or a paste, passes the whole current
    // text to the model.
    if (code == EN_CHANGE) edit_.TextFromUser(WindowText(hwnd_));
  }

 protected:
  void Apply(Prop what) override {
    if (what == Prop::Layout) SendMessageW(hwnd_, EM_SETREADONLY, edit_.ReadOnly(), 0);
  }

 private:
  TEdit& edit_;
};

class TMemoPeer : public TWinPeer {
 public:
  TMemoPeer(TWin32Backend& backend, TMemo& memo) : TWinPeer(backend, memo), memo_(memo) {
    CreateStandard(WC_EDITW, WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE);
    ApplyAll();
  }
  void Changed(Prop what) override {
    if (what == Prop::Caption) return;  // a memo shows its lines
    TWinPeer::Changed(what);
  }

 protected:
  void Apply(Prop what) override {
    if (what == Prop::Layout) SendMessageW(hwnd_, EM_SETREADONLY, memo_.ReadOnly(), 0);
    if (what == Prop::Lines) {
      // The model's lines go in as one text, replacing the whole content.
      SetWindowTextW(hwnd_, ToWide(memo_.Text()).c_str());
      if (!memo_.FollowsEnd()) return;
      // A log: keep its last line in view.
      const int end = GetWindowTextLengthW(hwnd_);
      // An empty selection at the text's length puts the caret after the last character, and
      // EM_SCROLLCARET scrolls that into view.
      SendMessageW(hwnd_, EM_SETSEL, end, end);
      SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
    }
  }

 private:
  TMemo& memo_;
};

class TComboBoxPeer : public TWinPeer {
 public:
  TComboBoxPeer(TWin32Backend& backend, TComboBox& combo) : TWinPeer(backend, combo), combo_(combo) {
    // CBS_DROPDOWNLIST lets the user only choose entries, never type.
    CreateStandard(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    ApplyAll();
  }
  void Changed(Prop what) override {
    if (what == Prop::Caption) return;  // a list-only combo box shows its chosen entry
    TWinPeer::Changed(what);
  }
  // Claims Enter and Escape only while the list is dropped down, so they act on the list; while
  // the list is closed, no key is claimed.
  bool WantsKey(UINT vk) override {
    return (vk == VK_RETURN || vk == VK_ESCAPE) && SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0);
  }
  void OnCommand(WORD code) override {
    // CB_GETCURSEL gives CB_ERR, which is -1, when no entry is chosen, and that value goes to the
    // model unchanged.
    if (code == CBN_SELCHANGE) combo_.ChooseFromUser(static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
  }

 protected:
  void Apply(Prop what) override {
    if (what == Prop::Bounds) {
      // The window's height includes the dropped-down list.
      const RECT r = DeviceBounds();
      // The extra Px(200) is the room the list gets when it drops down; the closed box keeps the
      // height its font gives it.
      SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top + Px(200),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (what == Prop::Items) {
      // Refilling drops the old entries and the selection with them, so the index is applied again
      // below whenever the items change; an index of -1 leaves nothing chosen.
      SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
      for (const auto& item : combo_.Items())
        SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    }
    if (what == Prop::Items || what == Prop::ItemIndex) SendMessageW(hwnd_, CB_SETCURSEL, combo_.ItemIndex(), 0);
  }

 private:
  TComboBox& combo_;
};

class TProgressBarPeer : public TWinPeer {
 public:
  TProgressBarPeer(TWin32Backend& backend, TProgressBar& bar) : TWinPeer(backend, bar), bar_(bar) {
    CreateStandard(PROGRESS_CLASSW, 0);
    ApplyAll();
  }
  // A progress bar shows no caption, so Caption changes stop here.
  void Changed(Prop what) override {
    if (what == Prop::Caption) return;
    TWinPeer::Changed(what);
  }

 protected:
  void Apply(Prop what) override {
    // PBM_SETRANGE32 takes the low end in wParam and the high end in lParam; the position is sent
    // again after a range change so that it is placed within the new range.
    if (what == Prop::Range) SendMessageW(hwnd_, PBM_SETRANGE32, bar_.Min(), bar_.Max());
    if (what == Prop::Range || what == Prop::Position) SendMessageW(hwnd_, PBM_SETPOS, bar_.Position(), 0);
  }

 private:
  TProgressBar& bar_;
};

}  // namespace

// Picks the peer by the control's kind and casts to the matching model type; any kind not listed
// gives nullptr.
std::unique_ptr<IControlPeer> MakeControlPeer(TWin32Backend& backend, TControl& control) {
  switch (control.Kind()) {
    case ControlKind::Button:
      return std::make_unique<TButtonPeer>(backend, static_cast<TButton&>(control));
    case ControlKind::CheckBox:
      return std::make_unique<TCheckBoxPeer>(backend, static_cast<TCheckBox&>(control));
    case ControlKind::Label:
      return std::make_unique<TLabelPeer>(backend, static_cast<TLabel&>(control));
    case ControlKind::Bevel:
      return std::make_unique<TBevelPeer>(backend, static_cast<TBevel&>(control));
    case ControlKind::Edit:
      return std::make_unique<TEditPeer>(backend, static_cast<TEdit&>(control));
    case ControlKind::Memo:
      return std::make_unique<TMemoPeer>(backend, static_cast<TMemo&>(control));
    case ControlKind::ComboBox:
      return std::make_unique<TComboBoxPeer>(backend, static_cast<TComboBox&>(control));
    case ControlKind::ProgressBar:
      return std::make_unique<TProgressBarPeer>(backend, static_cast<TProgressBar&>(control));
    default:
      return nullptr;
  }
}
