// The install page: showing it starts the engine on the chosen type's list; the engine's steps keep
// the texts, the percentage, the bar and the picture current; cancel rolls the installation back;
// at the end the page writes the registry values, the shortcuts and the uninstaller, then shows
// the completion page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "forms/ProgressBar.h"
#include "wizard/PageContext.h"

class TInstallPage {
 public:
  TInstallPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;      // PaintBox1
  TLabel& activityText;       // Label8
  TLabel& percentText;        // Label7
  TProgressBar& progressBar;  // ProgressBar1
  TButton& cancelButton;      // Button11
  TButton& nextButton;        // Button12, disabled throughout

  void InstallTabShow(TControl& sender);
  // The engine's notifications in the installer modes.
  void InstallProgress();
  void InstallFinished();
  void InstallUndone();
  // The engine stopped in Failed (a target that cannot be made or written, a source that cannot
  // be read, a name that cannot be recorded): the user is told what and why, and the
  // installation is rolled back as after a cancel. detail is the error that ended the step, if
  // one was raised.
  void InstallFailed(const std::string& detail);
  // The cancel button; also what a close request does while the install runs.
  void Button11Click(TControl& sender);
  void CloseRequested() { Button11Click(cancelButton); }

 private:
  // The bar keeps the share reached so far while the undo runs.
  void BeginRollback();
  void ShowPercent(std::int32_t percent, const char* textKey);

  PageContext& ctx_;
  // The percentage reached when the rollback began: the undo's bar falls from there, whatever it
  // showed on the way.
  std::int32_t rollbackBase_ = 0;
};

// The share of the type's size written so far, 0 to 100; 0 without a size.
std::int32_t ReachedPercent(std::int64_t bytesWritten, std::int64_t neededBytes);
// The percentage the page shows after an install step: bytes written against the type's size, one
// more so that a started installation never shows 0, at most 100. A size of 0 or none shows 1.
std::int32_t InstallPercent(std::int64_t bytesWritten, std::int64_t neededBytes);
// The percentage after an undo step, falling from base towards 0 as the record lines are undone.
std::int32_t UndoPercent(std::int32_t undoIndex, std::size_t recordLines, std::int32_t base);
