// The front end with no one at the screen: the whole installation or removal as the switches say,
// over the same sessions as the wizard's pages, every question answered and every notice written
// to the run's log (TUnattendedPrompts). It builds no window and no page.
#pragma once

#include "wizard/PageContext.h"
#include "wizard/SessionEvents.h"

class TUnattendedRun final : public ISessionEvents {
 public:
  // Sets the run's prompts to the unattended answers.
  explicit TUnattendedRun(PageContext& ctx);

  // The installation: the switches' choices, the machine check, the destination check, the
  // session to its end and the finishing phases. The exit code it ends with.
  int Install();
  // The removal: the machine check, the confirmation, the session to its end, and with a
  // handoff process, its exit code handed over before the started UnInstall.exe and its folder
  // are removed. The exit code it ends with.
  int Remove();

  void InstallDone() override;
  void UndoDone() override { ended_ = true; }

 private:
  // The removal's last word to the started UnInstall.exe that waits for code.
  void HandOff(int code);

  PageContext& ctx_;
  bool ended_ = false;
};
