/*
 * A timer that reports whether it should run to the application's backend whenever its interval or
 * enabled state changes, and once more on destruction.
 */
#include "forms/Timer.h"

#include "forms/Application.h"

TTimer::TTimer(TControl* parent, std::string name) : TControl(ControlKind::Timer, parent, std::move(name)) {
  // It is never shown.
  SetVisible(false);
  // Registers the new timer with the backend; with the defaults it starts running at once.
  Update();
}

TTimer::~TTimer() {
  // Reporting not running lets the backend drop its pointer to this timer.
  if (Application().HasBackend()) Application().Backend().TimerChanged(*this, false);
}

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::SetTimerEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Update();
}

void TTimer::Update() {
  // Running means enabled with a positive interval; with no backend nothing is reported.
  if (Application().HasBackend()) Application().Backend().TimerChanged(*this, Running());
}
