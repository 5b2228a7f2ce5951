// The duplicate-install page: the product is already registered; the user may exit or install
// over it.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "pages/MessagePage.h"
#include "wizard/PageContext.h"

class TDuplicationPage {
  TMessagePage message_;  // made first: the controls below are its own

 public:
  TDuplicationPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox6
  TLabel& text;           // Label5
  TButton& exitButton;    // Button8
  TButton& nextButton;    // Button9

  void NextClick(TControl& sender);

 private:
  PageContext& ctx_;
};
