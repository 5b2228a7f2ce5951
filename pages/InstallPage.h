// The install page: showing it starts the installation session; the session's events keep the
// texts, the percentage, the bar and the picture current; cancel rolls the installation back; at
// the end the session writes the registry values, the shortcuts and the uninstaller while the page
// names each phase, then the page shows the completion page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "forms/ProgressBar.h"
#include "wizard/InstallSession.h"
#include "wizard/PageContext.h"

class TInstallPage final : public ISessionEvents {
 public:
  TInstallPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;      // PaintBox1
  TLabel& activityText;       // Label8
  TLabel& percentText;        // Label7
  TProgressBar& progressBar;  // ProgressBar1
  TButton& cancelButton;      // Button11
  TButton& nextButton;        // Button12, disabled throughout

  void PageShow(TControl& sender);
  // The cancel button; also what a close request does while the install runs.
  void CancelClick(TControl& sender);
  void CloseRequested() { CancelClick(cancelButton); }

  // The session's events.
  void StepsDone() override;
  void RollbackBegun() override;
  void InstallDone() override;
  void UndoDone() override;

 private:
  void ShowPercent(std::int32_t percent, const char* textKey);

  PageContext& ctx_;
};
