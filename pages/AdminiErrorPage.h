// The administrator page: the user may not write the machine's uninstall key; the only way out is
// exit.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "pages/MessagePage.h"
#include "wizard/PageContext.h"

class TAdminiErrorPage {
  TMessagePage message_;  // made first: the controls below are its own

 public:
  TAdminiErrorPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox5
  TLabel& text;           // Label2
  TButton& exitButton;    // Button5

 private:
  PageContext& ctx_;
};
