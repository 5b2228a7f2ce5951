// A timer: while enabled with a positive interval, the backend calls Fire every Interval ms,
// also while a modal form runs its loop. It belongs to a form but needs no window of its own.
#pragma once

#include "forms/Control.h"

class TTimer : public TControl {
 public:
  TTimer(TControl* parent, std::string name);
  ~TTimer() override;
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool TimerEnabled() const { return enabled_; }
  void SetTimerEnabled(bool e);
  bool Running() const { return enabled_ && interval_ > 0; }
  TNotifyEvent OnTimer;
  // For backends: the interval elapsed.
  void Fire() {
    if (Running() && OnTimer) OnTimer(*this);
  }

 private:
  void Update();
  int interval_ = 1000;
  bool enabled_ = true;
};
