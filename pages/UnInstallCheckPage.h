// The uninstaller's check page: close the product first, then confirm the removal.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "pages/MessagePage.h"
#include "wizard/PageContext.h"

class TUnInstallCheckPage {
  TMessagePage message_;  // made first: the controls below are its own

 public:
  TUnInstallCheckPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;     // PaintBox13
  TLabel& text;              // Label17
  TButton& backButton;       // Button24
  TButton& uninstallButton;  // Button25

  void UninstallClick(TControl& sender);

 private:
  PageContext& ctx_;
};
