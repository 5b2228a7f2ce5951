// The uninstaller's progress page: showing it starts the removal session; the session's events
// keep the texts, the percentage, the bar and the picture current, and its end shows the
// completion page. The removal cannot be cancelled: both buttons stay disabled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "forms/ProgressBar.h"
#include "wizard/PageContext.h"
#include "wizard/SessionEvents.h"

class TUnInstallPage final : public ISessionEvents {
 public:
  TUnInstallPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;      // PaintBox11
  TLabel& activityText;       // Label14
  TLabel& percentText;        // Label15
  TProgressBar& progressBar;  // ProgressBar2
  TButton& cancelButton;      // Button21, disabled throughout
  TButton& nextButton;        // Button22, disabled throughout

  void PageShow(TControl& sender);

  // The session's events.
  void StepsDone() override;
  void UndoDone() override;

 private:
  PageContext& ctx_;
};
