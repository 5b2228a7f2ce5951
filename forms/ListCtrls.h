// Controls that choose one entry of a list: the radio group and the drop-down list.
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

// Shared state of both: the entries and the chosen index (-1 for none). Setting the index by
// program raises no event; an index outside the entries chooses none.
class TItemChoice : public TControl {
 public:
  using TControl::TControl;
  const std::vector<std::string>& Items() const { return items_; }
  // Replacing the entries clears the choice.
  void SetItems(std::vector<std::string> items);
  void AddItem(const std::string& item);
  void ClearItems() { SetItems({}); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The chosen entry's text, empty when none is chosen.
  std::string SelectedText() const;

 protected:
  // For the subclasses' *FromUser: sets the index and says whether it changed.
  bool SetIndexFromUser(int index);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

class TRadioGroup : public TItemChoice {
 public:
  TRadioGroup(TControl* parent, std::string name) : TItemChoice(ControlKind::RadioGroup, parent, std::move(name)) {
    SetTabStop(true);
  }
  int Columns() const { return columns_; }
  void SetColumns(int c);
  TNotifyEvent OnClick;
  // For backends: the user chose an entry; nothing while disabled.
  void ChooseFromUser(int index);

 private:
  int columns_ = 1;
};

// A drop-down list from which the user only chooses (no typing).
class TComboBox : public TItemChoice {
 public:
  TComboBox(TControl* parent, std::string name) : TItemChoice(ControlKind::ComboBox, parent, std::move(name)) {
    SetTabStop(true);
  }
  TNotifyEvent OnChange;
  // For backends: the user chose an entry; raises OnChange when the choice changed.
  void ChooseFromUser(int index);
};
