// A top-level window: caption, client size, placement, border, close handling and modal runs.
//
// Closing: Close() on a form that runs modally only sets ModalResult to mr::Cancel; the modal loop
// then asks OnCloseQuery and OnClose (action Hide by default) and goes on when either refuses.
// Close() on a modeless form asks them at once: None keeps the form, Hide hides it, Free hides it
// and marks it for its owner to free; on the application's main form any action but None ends the
// application's main loop. Any non-zero ModalResult ends a modal run in the same way, so a button
// handler may set it, or call Close().
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

class TButton;

class TForm : public TControl {
 public:
  TForm(TForm* owner, std::string name);
  ~TForm() override;

  TForm* Owner() const { return owner_; }

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  // The form's bounds are those of its client area, in screen coordinates.
  void SetClientSize(int width, int height);

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle b);
  // Border icons: the system menu (which carries the close box) and the two boxes.
  bool SystemMenu() const { return systemMenu_; }
  bool MinimizeBox() const { return minimizeBox_; }
  bool MaximizeBox() const { return maximizeBox_; }
  void SetBorderIcons(bool systemMenu, bool minimizeBox, bool maximizeBox);
  TFormPosition Position() const { return position_; }
  void SetPosition(TFormPosition p) { position_ = p; }

  // When on, typed characters reach the form's OnKeyPress before the focused control's.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool k) { keyPreview_ = k; }

  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

  void Show();
  void Hide();
  int ShowModal();
  void Close();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }
  // Set when a modeless close chose TCloseAction::Free.
  bool FreeRequested() const { return freeRequested_; }
  // The active window of the system (has the keyboard focus); false while hidden.
  bool Active() const;

  // The keyboard. Tab stops that are showing and enabled, in reading order: rows from top to
  // bottom (controls whose middle lies within the first one's height share a row), left to
  // right in a row, by their place on the form.
  std::vector<TControl*> TabOrder();
  // Tab and Shift+Tab: the next (previous) tab stop after the focused one, round the end.
  void SelectNext(bool forward);
  // The first tab stop inside root (a page that shows) gets the focus; nothing when it has none.
  void FocusFirstIn(TControl& root);
  // Enter: clicks the default button, or without one the focused button. True when one took it.
  bool EnterFromUser();
  // Escape: clicks the cancel button, or without one asks to close the form as its close box
  // does (the close rules decide); nothing on a form without a close box.
  bool EscapeFromUser();
  // An access key: the first tab stop in reading order (or label, which hands it on to the
  // next tab stop) whose caption carries this key. Buttons are clicked, check boxes toggled,
  // other controls take the focus. Without Alt only on a form that shows no edit box.
  bool AccessKeyFromUser(char key, bool alt);
  // The caption's access key: the character after "&" ("&&" is a plain "&"), else the letter or
  // digit in a closing "(N)"; 0 for none. Upper case.
  static char AccessKeyOf(const std::string& caption);

  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* c);
  // The first visible, enabled button marked Default (Enter) or Cancel (Escape), or null.
  TButton* DefaultButton();
  TButton* CancelButton();

  bool Showing() const override { return Visible(); }
  // Creates the peers of the form and of every control that has none yet.
  void HandleNeeded();
  bool HandleAllocated() const { return realized_; }

  // For modal loops: true once a non-zero ModalResult got past OnCloseQuery and OnClose (or the
  // application ends); a refused close resets ModalResult to 0 and the loop goes on.
  bool ModalEnded();

 protected:
  void ChildAdded(TControl& child) override;

 private:
  void Place();
  static TControl* FirstTabStop(TControl& root);
  void RunShowEvents();
  bool CloseQuery();

  TForm* owner_;
  TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
  bool systemMenu_ = true, minimizeBox_ = true, maximizeBox_ = true;
  TFormPosition position_ = TFormPosition::Designed;
  bool keyPreview_ = false;
  bool modal_ = false;
  int modalResult_ = mr::None;
  bool freeRequested_ = false;
  bool realized_ = false;
  TControl* activeControl_ = nullptr;
};
