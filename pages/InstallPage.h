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
#include "wizard/InstallSession.h"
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
  // installation is rolled back as after a cancel.
  void InstallFailed();
  // The cancel button; also what a close request does while the install runs.
  void Button11Click(TControl& sender);
  void CloseRequested() { Button11Click(cancelButton); }

 private:
  void ShowPercent(std::int32_t percent, const char* textKey);

  PageContext& ctx_;
};
