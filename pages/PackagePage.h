// The packager page: builds Installer.exe in the working folder from the program's own file and
// the Data\ tree beside it, logging each step and entry in the memo.
#pragma once

#include "forms/ListCtrls.h"
#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TPackagePage {
 public:
  TPackagePage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TMemo& log;                // Memo1
  TGroupBox& optionsFrame;   // GroupBox4
  TCheckBox& compressBox;    // CheckBox7
  TCheckBox& codeBox;        // CheckBox5
  TRadioGroup& levelChoice;  // RadioGroup1
  TButton& startButton;      // Button17

  void PackageTabShow(TControl& sender);
  void Button17Click(TControl& sender);
  void BuildInstaller();

 private:
  PageContext& ctx_;
};
