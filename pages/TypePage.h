// The install type page: a drop-down list of the product's configurations and the chosen one's
// description, in which the space it needs can appear. The choice is the install type of the
// run's choices (PageContext::ChooseType).
#pragma once

#include "forms/ListCtrls.h"
#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TTypePage {
 public:
  TTypePage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;  // PaintBox3
  TGroupBox& frame;       // GroupBox2
  TLabel& instruction;    // Label3
  TComboBox& typeList;    // ComboBox1
  TLabel& description;    // Label4
  TButton& nextButton;    // Button6
  TButton& backButton;    // Button7

  void PageShow(TControl& sender);
  void TypeListChange(TControl& sender);
  void NextClick(TControl& sender);

 private:
  PageContext& ctx_;
};

// Start-up duty of the installer modes: the first install type from InstallTypeDefListIndex.
void InitInstallType(PageContext& ctx);
// The sizes and hints of the install types, from the settings.
void LoadInstallTypeFigures(PageContext& ctx);
