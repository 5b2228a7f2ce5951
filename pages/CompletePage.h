// The completion page: the closing text, the exit button and, on systems before major version 6
// when the settings name a program, the offer to start the installed program.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TCompletePage {
 public:
  TCompletePage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox7
  TLabel& closingText;    // Label9
  TLabel& launchText;     // Label10
  TButton& launchButton;  // Button14
  TButton& exitButton;    // Button13

  void PageShow(TControl& sender);
  void LaunchClick(TControl& sender);

 private:
  PageContext& ctx_;
};
