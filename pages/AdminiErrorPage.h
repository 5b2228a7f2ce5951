// The administrator page: the user may not write the machine's uninstall key; the only way out is
// exit.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TAdminiErrorPage {
 public:
  TAdminiErrorPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox5
  TLabel& text;           // Label2
  TButton& exitButton;    // Button5

  void AdminiErrorTabShow(TControl& sender);

 private:
  PageContext& ctx_;
};
