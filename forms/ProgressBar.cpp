/*
 * A progress bar whose position is kept within its range.
 */
#include "forms/ProgressBar.h"

#include <algorithm>
#include <stdexcept>

void TProgressBar::SetRange(int min, int max) {
  // min equal to max is accepted, leaving a single possible position.
  if (max < min) throw std::invalid_argument("progress bar range with max below min: " + Name());
  min_ = min;
  max_ = max;
  Changed(Prop::Range);
  // Re-clamps the old position: at 80, SetRange(0, 50) moves it to 50 and raises a Position change
  // after the Range change.
  SetPosition(position_);
}

void TProgressBar::SetPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return;
  position_ = p;
  Changed(Prop::Position);
}
