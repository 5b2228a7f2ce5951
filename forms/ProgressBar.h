// A progress bar: a position kept within min..max.
#pragma once

#include "forms/Control.h"

class TProgressBar : public TControl {
 public:
  TProgressBar(TControl* parent, std::string name) : TControl(ControlKind::ProgressBar, parent, std::move(name)) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // A range whose max lies below min is refused; the position is pulled into the new range.
  void SetRange(int min, int max);
  // Outside min..max the position stops at the nearer end.
  void SetPosition(int p);

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
