/*
 * Builds the uninstaller's progress page from the sheet's design controls and lets the removal
 * session drive it. Showing the page starts the session with this page as its event receiver. Each
 * StepsDone refreshes the two captions, the bar and the picture from the session's current name
 * and percentage. UndoDone moves on to the completion page.
 */
#include "pages/UnInstallPage.h"

#include "common/uAnsiLowerCase.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "wizard/RemovalSession.h"

TUnInstallPage::TUnInstallPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox11", pictures::UnInstall)),
      activityText(design::ActivityLabel(sheet, "Label14")),
      percentText(design::PercentLabel(sheet, "Label15")),
      progressBar(design::ProgressBar(sheet, "ProgressBar2")),
      cancelButton(design::RowButton(sheet, "Button21", design::kLeftX, design::kCancel)),
      nextButton(design::RowButton(sheet, "Button22", design::kRightX, design::kNext)),
      ctx_(ctx) {
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
}

void TUnInstallPage::PageShow(TControl&) {
  ctx_.ShowPictures(pictures::UnInstall, pictureBox);
  // When the session fails to start, the program ends rather than leaving the page waiting.
  if (!ctx_.Removal().Start(*this)) ctx_.EndProgram();
}

void TUnInstallPage::StepsDone() {
  const TRemovalSession& session = ctx_.Removal();
  activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting(key::UnInstallParam), "%%%filename", session.CurrentName()));
  const std::int32_t percent = session.Percent();
  // The "%%%Parsent" marker is replaced ignoring case, so a percent of 42 puts "42" in its place.
  percentText.SetCaption(ReplaceAllNoCase(ctx_.Setting(key::UnInstallParsent), "%%%Parsent", std::to_string(percent)));
  progressBar.SetPosition(percent);
  ctx_.PicturesFollow(percent);
}

void TUnInstallPage::UndoDone() {
  // Waits one second before the move to the completion page.
  Platform().Sleep(1000);
  ctx_.Move(TMove::Done);
}
