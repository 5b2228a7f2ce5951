/*
 * The plain controls' setters and user entry points. Each setter returns early on an unchanged
 * value and otherwise notifies the control's peer, so repeated calls cause no repaint; the
 * FromUser methods act only while the control is showing and enabled.
 */
#include "forms/StdCtrls.h"

#include "forms/Form.h"

void TButton::SetDefault(bool d) {
  if (d == default_) return;
  default_ = d;
  Changed(Prop::Layout);
}

void TButton::Click() {
  // The form's ModalResult is set before OnClick runs, so the handler already sees it.
  if (modalResult_ != 0)
    if (TForm* f = Form()) f->SetModalResult(modalResult_);
  if (OnClick) OnClick(*this);
}

void TButton::ClickFromUser() {
  // Enter, Space and mouse clicks all land here; Click itself, called by program, skips these
  // checks.
  if (Showing() && EffectivelyEnabled()) Click();
}

void TLabel::SetWordWrap(bool w) {
  if (w == wordWrap_) return;
  wordWrap_ = w;
  Changed(Prop::Layout);
}

void TLabel::SetLayout(TTextLayout l) {
  if (l == layout_) return;
  layout_ = l;
  Changed(Prop::Layout);
}

void TLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(Prop::Layout);
}

void TEdit::SetText(const std::string& t) {
  // Only a real change reaches SetCaption and OnChange; TextFromUser comes through here too, so
  // user edits raise the same event.
  if (t == Text()) return;
  SetCaption(t);
  if (OnChange) OnChange(*this);
}

void TEdit::SetReadOnly(bool r) {
  if (r == readOnly_) return;
  readOnly_ = r;
  Changed(Prop::Layout);
}

void TMemo::SetLines(std::vector<std::string> lines) {
  // Unlike the other setters this always notifies, even for identical lines.
  lines_ = std::move(lines);
  Changed(Prop::Lines);
}

void TMemo::AddLine(const std::string& line) {
  lines_.push_back(line);
  Changed(Prop::Lines);
}

void TMemo::Clear() { SetLines({}); }

std::string TMemo::Text() const {
  std::string out;
  // Every line gets CR LF, the last included: {"a", "b"} gives "a\r\nb\r\n", no lines give "".
  for (const auto& line : lines_) out += line + "\r\n";
  return out;
}

void TMemo::SetReadOnly(bool r) {
  if (r == readOnly_) return;
  readOnly_ = r;
  Changed(Prop::Layout);
}

void TMemo::SetScrollBars(bool s) {
  if (s == scrollBars_) return;
  scrollBars_ = s;
  Changed(Prop::Layout);
}

void TCheckBox::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  Changed(Prop::Checked);
}

void TCheckBox::ClickFromUser() {
  if (!Showing() || !EffectivelyEnabled()) return;
  // The box flips before OnClick runs, so the handler reads the new state; SetChecked raises no
  // event itself.
  SetChecked(!checked_);
  if (OnClick) OnClick(*this);
}

void TBevel::SetShape(TBevelShape s) {
  if (s == shape_) return;
  shape_ = s;
  Changed(Prop::Layout);
}

void TBevel::SetLowered(bool l) {
  if (l == lowered_) return;
  lowered_ = l;
  Changed(Prop::Layout);
}
