// The shortcut page: up to four boxes (program menu, desktop, start-up folder, for all users) that
// the settings offer and preset; the choices (one TShortcutChoices, the same the /SHORTCUTS= switch
// gives) are what the shortcut step reads once the product's files are copied. Its next button
// starts the installation.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TShortcutPage {
 public:
  TShortcutPage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox8
  TLabel& instruction;    // Label11
  TCheckBox& programsBox;  // CheckBox1
  TCheckBox& desktopBox;   // CheckBox2
  TCheckBox& startupBox;   // CheckBox4
  TCheckBox& allUsersBox;  // CheckBox3
  TButton& backButton;     // Button15
  TButton& installButton;  // Button16

  void PageShow(TControl& sender);
  void BackClick(TControl& sender);
  void InstallClick(TControl& sender);

 private:
  // The medium check, the flags from the boxes, the medium once more; false to stay.
  bool LeavePage();

  PageContext& ctx_;
};

// Start-up duty of the installer modes: the choices from the ...Checked settings.
void InitShortcutChoices(PageContext& ctx);
