// The uninstaller's progress page: showing it starts the removal of the record stored in the
// uninstaller's own pack; the engine's steps keep the texts, the percentage, the bar and the
// picture current. The removal cannot be cancelled: both buttons stay disabled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "forms/ProgressBar.h"
#include "wizard/PageContext.h"

class TUnInstallPage {
 public:
  TUnInstallPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;      // PaintBox11
  TLabel& activityText;       // Label14
  TLabel& percentText;        // Label15
  TProgressBar& progressBar;  // ProgressBar2
  TButton& cancelButton;      // Button21, disabled throughout
  TButton& nextButton;        // Button22, disabled throughout

  void UnInstallTabShow(TControl& sender);
  // The engine's notifications in the uninstaller mode.
  void UninstallProgress();
  void UninstallFinished();

 private:
  PageContext& ctx_;
};

// The percentage after an undo step of a record of recordLines lines: 100 - undoIndex × 100 / n,
// one more, at most 100 (n is 1 for a record of at most one line).
std::int32_t RemovalPercent(std::int32_t undoIndex, std::size_t recordLines);
