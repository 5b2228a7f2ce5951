#include "pages/LicensePage.h"

#include <memory>

#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "wizard/MediumPrompts.h"

namespace {

constexpr char kShareFolder[] = "Data\\Share\\";

}  // namespace

std::vector<std::string> LicenseLines(const std::string& text) {
  // The list starts with one empty line, so text before the first line end has a line to go into.
  // An empty text ends with no lines at all, because that empty line is dropped at the end.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR directly followed by LF counts as one line end. For example, "a\r\nb" gives "a" and
      // "b", while "a\r\rb" gives "a", an empty line, and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  // Only one empty line is dropped, so "a\n\n" keeps "a" and one empty line.
  if (lines.back().empty()) lines.pop_back();  // the line end of the last line starts no new one
  return lines;
}

TLicensePage::TLicensePage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "LicensePicture", pictures::License)),
      instruction(design::AddLabel(sheet, "LicenseInstruction", 16, 104, 460, 18)),
      licenseText(sheet.Add<TMemo>("LicenseMemo")),
      agreeBox(sheet.Add<TCheckBox>("LicenseAgree")),
      backButton(design::RowButton(sheet, "LicenseBack", design::kLeftX, design::kBack)),
      nextButton(design::RowButton(sheet, "LicenseNext", design::kRightX, design::kNext)),
      ctx_(ctx) {
  licenseText.SetBounds(16, 124, 468, 100);
  licenseText.SetReadOnly(true);
  licenseText.SetScrollBars(true);
  licenseText.SetFollowsEnd(false);
  agreeBox.SetBounds(16, 230, 460, 20);
  // Next starts disabled; only a set tick enables it.
  nextButton.SetEnabled(false);
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  agreeBox.OnClick = [this](TControl& s) { AgreeClick(s); };
  backButton.OnClick = [this](TControl&) { GoBackAfterMediumCheck(ctx_); };
  nextButton.OnClick = [this](TControl& s) { NextClick(s); };
}

void TLicensePage::PageShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  backButton.SetCaption(ctx_.Setting(key::PreviousButton));
  nextButton.SetCaption(ctx_.Setting(key::NextButton));
  instruction.SetCaption(ctx_.Setting(key::LicenseText));
  agreeBox.SetCaption(ctx_.Setting(key::LicenseAgreeText));
  // A file that cannot be loaded leaves the memo empty and raises no error on the page.
  const std::unique_ptr<TMemoryStream> file = ctx_.LoadDataFile(kShareFolder + ctx_.Setting(key::LicenseFile));
  licenseText.SetLines(file ? LicenseLines(std::string(file->Bytes().begin(), file->Bytes().end()))
                            : std::vector<std::string>());
  // The agreement given once stays given when the user comes back to the page.
  nextButton.SetEnabled(agreeBox.Checked());
  ctx_.ShowPictures(pictures::License, pictureBox);
}

void TLicensePage::AgreeClick(TControl&) { nextButton.SetEnabled(agreeBox.Checked()); }

void TLicensePage::NextClick(TControl&) {
  // This guard covers a Next that is reached while the tick is clear.
  if (!agreeBox.Checked()) return;
  if (!WaitForMedium(ctx_)) return;
  ctx_.Move(TMove::Next);
}
