// The welcome page: its picture and the next button, which checks the medium and the machine
// before the wizard goes on.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TTopPage {
 public:
  TTopPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox2
  TButton& nextButton;    // Button1

  void PageShow(TControl& sender);
  void NextClick(TControl& sender);

 private:
  PageContext& ctx_;
};
