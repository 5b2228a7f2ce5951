// A page control whose pages fill it; with hidden tabs only the program changes the page.
//
// The active page is the one visible page. Its OnShow runs whenever it becomes showing: when it
// is made active while the form is shown, and when the form is shown with it active.
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

class TTabSheet : public TControl {
 public:
  TTabSheet(TControl* parent, std::string name);
  // Index among the pages of its page control.
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool t) { tabVisible_ = t; }
  TNotifyEvent OnShow;
  void RunShow() {
    if (OnShow) OnShow(*this);
  }

 private:
  bool tabVisible_ = true;
};

class TPageControl : public TControl {
 public:
  TPageControl(TControl* parent, std::string name) : TControl(ControlKind::PageControl, parent, std::move(name)) {}
  // A new page, last in page order, filling the page control; hidden until made active.
  TTabSheet& AddPage(std::string name);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet& Page(int index) { return *pages_.at(static_cast<std::size_t>(index)); }
  TTabSheet* ActivePage() const { return active_; }
  int ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }
  void SetActivePage(TTabSheet* page);
  // An index outside the pages does nothing.
  void SetActivePageIndex(int index);

 protected:
  void BoundsChanged() override;

 private:
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};
