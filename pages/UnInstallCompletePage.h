// The uninstaller's completion page: the closing text and exit, which shows what is left of the
// product folder (or its nearest existing parent) in the shell.
#pragma once

#include <string>

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "pages/MessagePage.h"
#include "wizard/PageContext.h"

class TUnInstallCompletePage {
  TMessagePage message_;  // made first: the controls below are its own

 public:
  TUnInstallCompletePage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox12
  TLabel& text;           // Label16
  TButton& exitButton;    // Button23

  void ExitClick(TControl& sender);

 private:
  PageContext& ctx_;
};

// Opens in the shell the deepest existing folder of path (which ends with "\"): the folder
// itself, else its parents up to the drive; nothing when none exists.
void OpenNearestFolder(const std::string& path);
