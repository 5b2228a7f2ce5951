// The licence page, between the welcome page and the install type page when the settings name a
// licence (LicenseFile, a Shift-JIS text in Data\Share\): the text read-only in a scrollable box,
// and a tick that must be set before the next button leads on. Without LicenseFile the page
// flow passes it over.
#pragma once

#include <string>
#include <vector>

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

class TLicensePage {
 public:
  TLicensePage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TPaintBox& pictureBox;
  TLabel& instruction;
  TMemo& licenseText;
  TCheckBox& agreeBox;
  TButton& backButton;
  TButton& nextButton;  // enabled while agreeBox is ticked

  void PageShow(TControl& sender);
  void AgreeClick(TControl& sender);
  void NextClick(TControl& sender);

 private:
  PageContext& ctx_;
};

// The lines of a licence text: cut at CR LF, lone CR and lone LF; a zero byte ends it.
std::vector<std::string> LicenseLines(const std::string& text);
