// The plain controls: button, label, edit line, memo, check box, group box, bevel.
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

class TButton : public TControl {
 public:
  TButton(TControl* parent, std::string name) : TControl(ControlKind::Button, parent, std::move(name)) {
    SetTabStop(true);
  }
  // Enter clicks the default button of the form unless another button has the focus; Escape
  // clicks the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool d);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c) { cancel_ = c; }
  // A non-zero value is given to the form as its ModalResult when the button is clicked.
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }

  TNotifyEvent OnClick;
  void Click();
  // For backends: a click, Enter or Space by the user; nothing happens while disabled.
  void ClickFromUser();

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

class TLabel : public TControl {
 public:
  TLabel(TControl* parent, std::string name) : TControl(ControlKind::Label, parent, std::move(name)) {}
  // Labels keep their designed size; the flag is kept for forms that state it.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool a) { autoSize_ = a; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);

 private:
  bool autoSize_ = false;
  bool wordWrap_ = false;
  TTextLayout layout_ = TTextLayout::Top;
  TAlignment alignment_ = TAlignment::Left;
};

class TEdit : public TControl {
 public:
  TEdit(TControl* parent, std::string name) : TControl(ControlKind::Edit, parent, std::move(name)) {
    SetTabStop(true);
  }
  const std::string& Text() const { return Caption(); }
  // Raises OnChange when the text differs from the one it replaces.
  void SetText(const std::string& t);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);

  TNotifyEvent OnChange;
  // For backends: the user changed the text in the window.
  void TextFromUser(const std::string& t) { SetText(t); }

 private:
  bool readOnly_ = false;
};

class TMemo : public TControl {
 public:
  TMemo(TControl* parent, std::string name) : TControl(ControlKind::Memo, parent, std::move(name)) {
    SetTabStop(true);
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void AddLine(const std::string& line);
  void Clear();
  // The lines joined with CR LF.
  std::string Text() const;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  bool ScrollBars() const { return scrollBars_; }
  void SetScrollBars(bool s);
  // New lines bring the last line into view (a log; the default), or leave the first line at the
  // top (a text to read from its start).
  bool FollowsEnd() const { return followsEnd_; }
  void SetFollowsEnd(bool f) { followsEnd_ = f; }

 private:
  std::vector<std::string> lines_;
  bool readOnly_ = false;
  bool scrollBars_ = true;
  bool followsEnd_ = true;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TControl* parent, std::string name) : TControl(ControlKind::CheckBox, parent, std::move(name)) {
    SetTabStop(true);
  }
  bool Checked() const { return checked_; }
  // Setting the state by program raises no event.
  void SetChecked(bool c);
  // Raised when the user toggles the box.
  TNotifyEvent OnClick;
  // For backends: the user toggled the box (click or Space); nothing while disabled.
  void ClickFromUser();

 private:
  bool checked_ = false;
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TControl* parent, std::string name) : TControl(ControlKind::GroupBox, parent, std::move(name)) {}
};

class TBevel : public TControl {
 public:
  TBevel(TControl* parent, std::string name) : TControl(ControlKind::Bevel, parent, std::move(name)) {}
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s);
  bool Lowered() const { return lowered_; }
  void SetLowered(bool l);

 private:
  TBevelShape shape_ = TBevelShape::Box;
  bool lowered_ = true;
};
