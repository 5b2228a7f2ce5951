// The keyboard of a form: the order of the tab stops, Enter, Escape and the access keys. The
// backends hand the keys here, so that the headless tests see what the real windows do.
#include <algorithm>
#include <cctype>

#include "common/uAnsiLowerCase.h"
#include "forms/Form.h"
#include "forms/StdCtrls.h"

namespace {

struct TPlaced {
  TControl* control;
  TRect at;  // on the form
};

void Collect(TControl& root, int dx, int dy, bool (*wanted)(const TControl&), std::vector<TPlaced>& out) {
  for (auto& child : root.Children()) {
    TControl& c = *child;
    if (!c.Showing() || !c.EffectivelyEnabled()) continue;
    const TRect r{c.Left() + dx, c.Top() + dy, c.Left() + dx + c.Width(), c.Top() + dy + c.Height()};
    if (wanted(c)) out.push_back({&c, r});
    Collect(c, r.left, r.top, wanted, out);
  }
}

// Sorts by one edge, keeping controls with the same edge in the order they were collected. A form
// has tens of controls, so the simple sort does; one copy of it serves both edges, where
// std::stable_sort made a program carry its merge code once for each.
void SortByEdge(std::vector<TPlaced>& placed, std::size_t begin, std::size_t end, int TRect::*edge) {
  for (std::size_t i = begin + 1; i < end; ++i)
    for (std::size_t k = i; k > begin && placed[k - 1].at.*edge > placed[k].at.*edge; --k)
      std::swap(placed[k - 1], placed[k]);
}

// Rows from the top; a control joins the row of the first one when its middle lies inside that
// one's height.
std::vector<TControl*> ReadingOrder(std::vector<TPlaced> placed) {
  SortByEdge(placed, 0, placed.size(), &TRect::top);
  std::vector<TControl*> order;
  for (std::size_t i = 0; i < placed.size();) {
    const TRect first = placed[i].at;
    std::size_t end = i + 1;
    while (end < placed.size() && (placed[end].at.top + placed[end].at.bottom) / 2 < first.bottom) ++end;
    SortByEdge(placed, i, end, &TRect::left);
    for (std::size_t k = i; k < end; ++k) order.push_back(placed[k].control);
    i = end;
  }
  return order;
}

bool IsTabStop(const TControl& c) { return c.TabStop(); }
bool IsTabStopOrLabel(const TControl& c) { return c.TabStop() || c.Kind() == ControlKind::Label; }
bool IsEditBox(const TControl& c) {
  return c.Kind() == ControlKind::Edit && !static_cast<const TEdit&>(c).ReadOnly();
}

}  // namespace

std::vector<TControl*> TForm::TabOrder() {
  std::vector<TPlaced> placed;
  Collect(*this, 0, 0, IsTabStop, placed);
  return ReadingOrder(std::move(placed));
}

void TForm::SelectNext(bool forward) {
  const std::vector<TControl*> order = TabOrder();
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), activeControl_);
  std::size_t next = 0;
  if (at == order.end()) {
    next = forward ? 0 : order.size() - 1;
  } else {
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
  }
  SetActiveControl(order[next]);
}

void TForm::FocusFirstIn(TControl& root) {
  if (TControl* c = FirstTabStop(root)) SetActiveControl(c);
}

bool TForm::EnterFromUser() {
  TButton* b = DefaultButton();
  if (!b && activeControl_ && activeControl_->Kind() == ControlKind::Button && activeControl_->Showing())
    b = static_cast<TButton*>(activeControl_);
  if (!b) return false;
  b->ClickFromUser();
  return true;
}

bool TForm::EscapeFromUser() {
  if (TButton* b = CancelButton()) {
    b->ClickFromUser();
    return true;
  }
  if (!SystemMenu() || BorderStyle() == TBorderStyle::None) return false;
  Close();
  return true;
}

char TForm::AccessKeyOf(const std::string& caption) {
  for (std::size_t i = 0; i < caption.size(); i += CharLengthAt(caption, i)) {
    if (caption[i] != '&' || i + 1 >= caption.size()) continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(caption[i + 1]);
    return c < 0x80 ? static_cast<char>(std::toupper(c)) : 0;
  }
  // Captions of this kit write the key in brackets at the end: 次へ(N).
  const std::size_t n = caption.size();
  if (n >= 3 && caption[n - 1] == ')' && caption[n - 3] == '(') {
    const auto c = static_cast<unsigned char>(caption[n - 2]);
    if (c < 0x80 && std::isalnum(c)) return static_cast<char>(std::toupper(c));
  }
  return 0;
}

bool TForm::AccessKeyFromUser(char key, bool alt) {
  const auto k = static_cast<unsigned char>(key);
  if (k >= 0x80 || !std::isalnum(k)) return false;
  std::vector<TPlaced> placed;
  Collect(*this, 0, 0, IsTabStopOrLabel, placed);
  if (!alt) {
    std::vector<TPlaced> edits;
    Collect(*this, 0, 0, IsEditBox, edits);
    if (!edits.empty()) return false;  // letters there are typed text
  }
  const std::vector<TControl*> order = ReadingOrder(std::move(placed));
  const char wanted = static_cast<char>(std::toupper(k));
  for (std::size_t i = 0; i < order.size(); ++i) {
    TControl* c = order[i];
    if (AccessKeyOf(c->Caption()) != wanted) continue;
    if (c->Kind() == ControlKind::Label) {
      // A label hands its key to the control after it.
      for (std::size_t j = i + 1; j < order.size(); ++j)
        if (order[j]->TabStop()) {
          SetActiveControl(order[j]);
          return true;
        }
      return false;
    }
    if (c->Kind() == ControlKind::Button) {
      SetActiveControl(c);
      static_cast<TButton*>(c)->ClickFromUser();
    } else if (c->Kind() == ControlKind::CheckBox) {
      SetActiveControl(c);
      static_cast<TCheckBox*>(c)->ClickFromUser();
    } else {
      SetActiveControl(c);
    }
    return true;
  }
  return false;
}
