// The destination page: the folder that receives the product, typed or chosen in the folder
// dialog, with the free and needed space shown live. Next runs the checks and confirmations in a
// fixed order before the wizard moves on to the shortcut page.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TDirectoryPage {
 public:
  TDirectoryPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox4
  TGroupBox& frame;       // GroupBox1
  TLabel& explanation;    // Label1
  TEdit& pathEdit;        // Edit1
  TLabel& spaceText;      // Label6
  TButton& changeButton;  // Button4
  TButton& resetButton;   // Button10
  TButton& nextButton;    // Button2
  TButton& backButton;    // Button3

  void PageShow(TControl& sender);
  void PathEditChange(TControl& sender);
  void ChangeClick(TControl& sender);
  void ResetClick(TControl& sender);
  void NextClick(TControl& sender);

 private:
  PageContext& ctx_;
};

// The configured destination: DirectorySettingDefDir with the folder placeholders expanded,
// followed directly by AutoAddDirectory.
std::string DefaultDestination(PageContext& ctx);
// Start-up duty of the installer modes: the default destination is chosen.
void InitTargetDir(PageContext& ctx);
