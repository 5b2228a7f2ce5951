// The uninstaller's welcome page: its text, exit, and next, which checks the machine first.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "pages/MessagePage.h"
#include "wizard/PageContext.h"

class TUnInstallTopPage {
  TMessagePage message_;  // made first: the controls below are its own

 public:
  TUnInstallTopPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox9
  TLabel& text;           // Label12
  TButton& exitButton;    // Button19
  TButton& nextButton;    // Button18

  void NextClick(TControl& sender);

 private:
  PageContext& ctx_;
};
