// What a test does to forms, as a user would: click, type, press keys, close windows, choose
// entries, select folders, and tick timers. Every action checks what a user could do: a control
// that is hidden, disabled, or on a form under a modal one cannot be used, and trying it throws
// std::logic_error naming the control.
#pragma once

#include <string>

#include "forms/Canvas.h"
#include "forms/Control.h"

class THeadlessBackend;
class TForm;

class THeadlessDriver {
 public:
  // Acts on the top shown form (a modal form while one runs).
  explicit THeadlessDriver(THeadlessBackend& backend);
  // Acts on this form (the modal scripts use it).
  THeadlessDriver(THeadlessBackend& backend, TForm& form);

  TForm& Form();
  TControl& Control(const std::string& name);
  template <class T>
  T& Get(const std::string& name) {
    return static_cast<T&>(Control(name));
  }

  void Click(const std::string& name);
  // Moves the focus, as a click or Tab would.
  void Focus(const std::string& name);
  // Each byte in turn as WM_CHAR to the focused control (the form when none has the focus):
  // the key preview and OnKeyPress handlers first, then the control's own handling (an edit line
  // adds the character, Backspace removes the last one).
  void Type(const std::string& chars);
  // Enter: clicks the focused button, else the form's default button. Escape: the cancel button.
  // Space: clicks the focused button or toggles the focused check box.
  void PressEnter();
  void PressEscape();
  void PressSpace();
  // Alt+F4 or the close box: a close request from the user.
  void CloseWindow();
  // The user chooses an entry of a combo box or radio group.
  void Choose(const std::string& name, int index);
  // The user replaces the whole text of an edit line.
  void Edit(const std::string& name, const std::string& text);
  // The user toggles a check box.
  void Toggle(const std::string& name);
  // Fires the named timer of the form once; throws when it is not running.
  void Tick(const std::string& timerName);
  // Repaints the named paint box and returns its picture.
  const TBitmap32& Paint(const std::string& name);
  // The user clicks the listed folder of a shell tree; throws when the tree does not list it.
  void SelectFolder(const std::string& tree, const std::string& path);
  // The user clicks a listed folder without a file-system path (the computer node, the control
  // panel), found by its display name; throws when the tree does not list it.
  void SelectVirtualFolder(const std::string& tree, const std::string& displayName);
  // The user starts editing a folder's label; true when the tree allowed it.
  bool EditLabel(const std::string& tree, const std::string& path);

  // One scripted word: "click NAME", "focus NAME", "type TEXT", "enter", "escape", "space",
  // "close", "tick TIMER", "choose NAME INDEX", "edit NAME TEXT", "toggle NAME".
  void Run(const std::string& word);

 private:
  TControl& Usable(const std::string& name);
  THeadlessBackend& backend_;
  TForm* form_;
};
