/*
 * Drives forms as a user would for tests. Each action resolves the form (the fixed one, or the
 * backend's top form on every call), finds the named control, checks that a user could reach it,
 * and then calls the same FromUser entry points a real backend calls. Run turns one scripted word
 * into one of these actions, which is how queued modal scripts act on their form.
 */
#include "forms/headless/Driver.h"

#include <stdexcept>

#include "common/uAnsiLowerCase.h"
#include "forms/Form.h"
#include "forms/ListCtrls.h"
#include "forms/PaintBox.h"
#include "forms/ShellTree.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"
#include "forms/headless/HeadlessBackend.h"

THeadlessDriver::THeadlessDriver(THeadlessBackend& backend) : backend_(backend), form_(nullptr) {}

THeadlessDriver::THeadlessDriver(THeadlessBackend& backend, TForm& form) : backend_(backend), form_(&form) {}

TForm& THeadlessDriver::Form() {
  // Evaluated on each call, so a driver without a fixed form follows modal forms as they open and
  // close.
  TForm* f = form_ ? form_ : backend_.TopForm();
  if (!f) throw std::logic_error("no form is shown");
  return *f;
}

TControl& THeadlessDriver::Control(const std::string& name) {
  TForm& f = Form();
  // The form's own name reaches the form itself, which Find is not relied on to return.
  if (f.Name() == name) return f;
  TControl* c = f.Find(name);
  if (!c) throw std::logic_error("form " + f.Name() + " has no control " + name);
  return *c;
}

TControl& THeadlessDriver::Usable(const std::string& name) {
  TControl& c = Control(name);
  // Checks run in this order, so a covered form is reported before a hidden or disabled control.
  if (backend_.TopForm() != &Form()) throw std::logic_error(name + " is on a form that another form covers");
  if (!c.Showing()) throw std::logic_error(name + " is not showing");
  if (!c.EffectivelyEnabled()) throw std::logic_error(name + " is disabled");
  return c;
}

void THeadlessDriver::Click(const std::string& name) {
  TControl& c = Usable(name);
  switch (c.Kind()) {
    case ControlKind::Button:
      // Focus moves first, as a real click would move it; ClickFromUser then repeats its own
      // showing and enabled check.
      c.SetFocus();
      static_cast<TButton&>(c).ClickFromUser();
      break;
    case ControlKind::CheckBox:
      c.SetFocus();
      static_cast<TCheckBox&>(c).ClickFromUser();
      break;
    default:
      throw std::logic_error(name + " is not something to click");
  }
}

void THeadlessDriver::Focus(const std::string& name) { Usable(name).SetFocus(); }

namespace {
void EditDefault(TEdit& edit, char key) {
  if (edit.ReadOnly()) return;
  std::string text = edit.Text();
  if (key == '\b') {
    // Backspace removes the last whole character.
    std::size_t last = 0;
    // Steps by whole characters so last ends on the start of the final one; for two single-byte
    // characters "ab", last goes 0 then 1, and erase(1) leaves "a".
    for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) last = i;
    // Backspace on an empty line leaves it empty.
    if (!text.empty()) text.erase(last);
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    text += key;
  }
  edit.TextFromUser(text);
}
}  // namespace

void THeadlessDriver::Type(const std::string& chars) {
  TForm& f = Form();
  // Checked once; a form opened by a handler mid-string does not stop the remaining keys here.
  if (backend_.TopForm() != &f) throw std::logic_error("typing into " + f.Name() + ", which another form covers");
  for (char ch : chars) {
    // Keys typed after a handler ended the modal run go to whatever window comes next.
    if (f.Modal() && f.ModalResult() != mr::None) return;
    // A hidden focused control cannot take keys, so they go to the form.
    TControl* target = f.ActiveControl() && f.ActiveControl()->Showing() ? f.ActiveControl() : nullptr;
    if (!target) {
      // A copy, so a handler changing the key has no further effect.
      char key = ch;
      if (f.OnKeyPress) f.OnKeyPress(f, key);
      continue;
    }
    // A zero result means a handler swallowed the key and the control's own handling is skipped.
    const char key = target->KeyPressEvents(ch);
    if (key != 0 && target->Kind() == ControlKind::Edit) EditDefault(static_cast<TEdit&>(*target), key);
  }
}

void THeadlessDriver::PressEnter() {
  TForm& f = Form();
  TControl* focused = f.ActiveControl();
  // Going through Click applies the usual checks, so a disabled focused button throws.
  if (focused && focused->Kind() == ControlKind::Button) {
    Click(focused->Name());
    return;
  }
  // With no default button, Enter does nothing.
  if (TButton* b = f.DefaultButton()) Click(b->Name());
}

void THeadlessDriver::PressEscape() {
  // With no cancel button, Escape does nothing.
  if (TButton* b = Form().CancelButton()) Click(b->Name());
}

void THeadlessDriver::PressSpace() {
  TControl* focused = Form().ActiveControl();
  // Any other focused control, or none, ignores Space.
  if (focused && (focused->Kind() == ControlKind::Button || focused->Kind() == ControlKind::CheckBox))
    Click(focused->Name());
}

void THeadlessDriver::CloseWindow() {
  TForm& f = Form();
  if (backend_.TopForm() != &f) throw std::logic_error("closing " + f.Name() + ", which another form covers");
  // Close is the form's own close path, with its close handlers deciding the outcome.
  f.Close();
}

void THeadlessDriver::Choose(const std::string& name, int index) {
  TControl& c = Usable(name);
  // The index is passed on as given; the control decides what an out-of-range one does.
  if (c.Kind() == ControlKind::ComboBox)
    static_cast<TComboBox&>(c).ChooseFromUser(index);
  else if (c.Kind() == ControlKind::RadioGroup)
    static_cast<TRadioGroup&>(c).ChooseFromUser(index);
  else
    throw std::logic_error(name + " has no entries to choose");
}

void THeadlessDriver::Edit(const std::string& name, const std::string& text) {
  TControl& c = Usable(name);
  if (c.Kind() != ControlKind::Edit) throw std::logic_error(name + " is not an edit line");
  auto& edit = static_cast<TEdit&>(c);
  // Typing into a read-only line is silently ignored, but replacing its text here throws.
  if (edit.ReadOnly()) throw std::logic_error(name + " is read-only");
  edit.SetFocus();
  edit.TextFromUser(text);
}

void THeadlessDriver::Toggle(const std::string& name) {
  TControl& c = Usable(name);
  if (c.Kind() != ControlKind::CheckBox) throw std::logic_error(name + " is not a check box");
  // Goes through Click, so the box also takes the focus.
  Click(name);
}

void THeadlessDriver::Tick(const std::string& timerName) {
  // Searches every running timer the backend holds, whatever its form, and fires the first with
  // this name.
  for (TTimer* t : backend_.RunningTimers()) {
    if (t->Name() == timerName) {
      t->Fire();
      return;
    }
  }
  throw std::logic_error("timer " + timerName + " is not running");
}

const TBitmap32& THeadlessDriver::Paint(const std::string& name) {
  // Control rather than Usable, so hidden or covered boxes can still be painted.
  TControl& c = Control(name);
  if (c.Kind() != ControlKind::PaintBox) throw std::logic_error(name + " is not a paint box");
  auto& box = static_cast<TPaintBox&>(c);
  box.PaintFromBackend();
  return box.Picture();
}

void THeadlessDriver::SelectFolder(const std::string& tree, const std::string& path) {
  TControl& c = Usable(tree);
  if (c.Kind() != ControlKind::ShellTree) throw std::logic_error(tree + " is not a shell tree");
  // SelectPath raises OnChange through the peer only when the selection actually moves.
  if (!static_cast<TShellTreeView&>(c).SelectPath(path)) throw std::logic_error(tree + " does not list " + path);
}

void THeadlessDriver::SelectVirtualFolder(const std::string& tree, const std::string& displayName) {
  TControl& c = Usable(tree);
  if (c.Kind() != ControlKind::ShellTree) throw std::logic_error(tree + " is not a shell tree");
  auto& view = static_cast<TShellTreeView&>(c);
  // Walks the listed tree, top nodes first; every level below the top passes through the folder
  // filter.
  std::vector<TShellNode> stack = view.Children(nullptr);
  while (!stack.empty()) {
    const TShellNode node = stack.back();
    stack.pop_back();
    // Only folders without a path match, so a real folder with the same display name is passed
    // over.
    if (node.path.empty() && node.displayName == displayName) {
      // Selected directly, so OnChange fires even when the node is already selected.
      view.SelectionFromBackend(node);
      return;
    }
    const auto kids = view.Children(&node);
    stack.insert(stack.end(), kids.begin(), kids.end());
  }
  throw std::logic_error(tree + " does not list " + displayName);
}

bool THeadlessDriver::EditLabel(const std::string& tree, const std::string& path) {
  TControl& c = Usable(tree);
  if (c.Kind() != ControlKind::ShellTree) throw std::logic_error(tree + " is not a shell tree");
  auto& view = static_cast<TShellTreeView&>(c);
  // The folder is selected first, which may raise OnChange before the edit is asked about.
  if (!view.SelectPath(path)) throw std::logic_error(tree + " does not list " + path);
  return view.EditingAllowed(view.Selected());
}

void THeadlessDriver::Run(const std::string& word) {
  // The verb runs up to the first space; everything after it is the argument, spaces included, so
  // "type a b" types "a b".
  const std::size_t space = word.find(' ');
  const std::string verb = word.substr(0, space);
  const std::string rest = space == std::string::npos ? std::string() : word.substr(space + 1);
  auto split = [&](std::string& name, std::string& arg) {
    const std::size_t s = rest.find(' ');
    // For "choose list 2" the name is "list" and the argument "2"; for "edit name hello world" the
    // text is "hello world".
    if (s == std::string::npos) throw std::logic_error("script word needs two arguments: " + word);
    name = rest.substr(0, s);
    arg = rest.substr(s + 1);
  };
  std::string name, arg;
  // Verbs that take a name receive an empty one when the word has no space, and Control then
  // throws.
  if (verb == "click") Click(rest);
  else if (verb == "focus") Focus(rest);
  else if (verb == "type") Type(rest);
  else if (verb == "enter") PressEnter();
  else if (verb == "escape") PressEscape();
  else if (verb == "space") PressSpace();
  else if (verb == "close") CloseWindow();
  else if (verb == "tick") Tick(rest);
  else if (verb == "toggle") Toggle(rest);
  else if (verb == "choose") {
    split(name, arg);
    // std::stoi throws on an argument that is not a number.
    Choose(name, std::stoi(arg));
  } else if (verb == "edit") {
    split(name, arg);
    Edit(name, arg);
  } else {
    throw std::logic_error("unknown script word: " + word);
  }
}
