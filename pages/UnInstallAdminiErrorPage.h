// The uninstaller's administrator page: the user may not write the machine's uninstall key; the
// only way out is exit.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "pages/MessagePage.h"
#include "wizard/PageContext.h"

class TUnInstallAdminiErrorPage {
  TMessagePage message_;  // made first: the controls below are its own

 public:
  TUnInstallAdminiErrorPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox10
  TLabel& text;           // Label13
  TButton& exitButton;    // Button20

 private:
  PageContext& ctx_;
};
