/*
 * Implements the list choice. SetItemIndex turns any out-of-range index into -1 and notifies the
 * peer only on a change. The user paths go through SetIndexFromUser, which ignores hidden or
 * disabled controls, and raise OnClick or OnChange only when the index actually changed.
 */
#include "forms/ListCtrls.h"

void TItemChoice::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed(Prop::Items);
}

void TItemChoice::AddItem(const std::string& item) {
  items_.push_back(item);
  // Appending keeps the current choice.
  Changed(Prop::Items);
}

void TItemChoice::SetItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Prop::ItemIndex);
}

std::string TItemChoice::SelectedText() const {
  return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : std::string();
}

bool TItemChoice::SetIndexFromUser(int index) {
  if (!Showing() || !EffectivelyEnabled()) return false;
  const int before = itemIndex_;
  SetItemIndex(index);
  // Choosing 5 among 3 entries while index 1 is chosen sets -1 and reports a change.
  return itemIndex_ != before;
}

void TRadioGroup::SetColumns(int c) {
  if (c < 1) c = 1;
  if (c == columns_) return;
  columns_ = c;
  Changed(Prop::Layout);
}

void TRadioGroup::ChooseFromUser(int index) {
  if (SetIndexFromUser(index) && OnClick) OnClick(*this);
}

void TComboBox::ChooseFromUser(int index) {
  if (SetIndexFromUser(index) && OnChange) OnChange(*this);
}
