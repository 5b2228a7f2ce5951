/*
 * Implements the install page as the session's event listener. Showing the page stops the step
 * timer, resets the bar, and starts the session with this page attached. The timer resumes only
 * after a short pause once the start has succeeded. Step events redraw the activity text and the
 * percentage. The done event runs the session's finishing phases and moves to the completion page,
 * while the undo event moves on with TMove::RolledBack once the medium is available.
 */
#include "pages/InstallPage.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/uAnsiLowerCase.h"
#include "forms/Application.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "wizard/MediumPrompts.h"


TInstallPage::TInstallPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox1", pictures::Install)),
      activityText(design::ActivityLabel(sheet, "Label8")),
      percentText(design::PercentLabel(sheet, "Label7")),
      progressBar(design::ProgressBar(sheet, "ProgressBar1")),
      cancelButton(design::RowButton(sheet, "Button11", design::kLeftX, design::kCancel)),
      nextButton(design::RowButton(sheet, "Button12", design::kRightX, design::kNext)),
      ctx_(ctx) {
  // These are placeholder captions; the first step event replaces them with the texts from the
  // settings.
  activityText.SetCaption("Install Start");
  percentText.SetCaption("0%");
  nextButton.SetEnabled(false);
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  cancelButton.OnClick = [this](TControl& s) { CancelClick(s); };
}

void TInstallPage::PageShow(TControl&) {
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  ctx_.ShowPictures(pictures::Install, pictureBox);
  progressBar.SetPosition(0);
  // A session that cannot start ends the program, and the step timer stays off.
  if (!ctx_.Session().Start(*this)) {
    ctx_.EndProgram();
    return;
  }
  cancelButton.SetEnabled(true);
  nextButton.SetEnabled(false);
  Platform().Sleep(250);
  timer.SetTimerEnabled(true);
}

void TInstallPage::ShowPercent(std::int32_t percent, const char* textKey) {
  // "%%%Parsent" is matched without regard to case, so "%%%Parsent%" at 42 reads "42%". The bar
  // and the pictures follow the same number.
  percentText.SetCaption(ReplaceAllNoCase(ctx_.Setting(textKey), "%%%Parsent", std::to_string(percent)));
  progressBar.SetPosition(percent);
  ctx_.PicturesFollow(percent);
}

void TInstallPage::StepsDone() {
  const TInstallSession& session = ctx_.Session();
  // While the session undoes, the cancel-phase text replaces the install text. In both texts
  // "%%%filename" becomes the current item's name.
  const char* activityKey = session.Undoing() ? key::InstallCancelParam : key::InstallParam;
  activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting(activityKey), "%%%filename", session.CurrentName()));
  ShowPercent(session.Percent(), key::InstallParsent);
}

void TInstallPage::RollbackBegun() {
  // Once rollback has begun, cancel cannot be pressed again and Next stays disabled.
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
}

void TInstallPage::InstallDone() {
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
  // Each phase's text is painted before the phase takes the thread.
  const bool done = ctx_.Session().Finish([this](const char* key) {
    activityText.SetCaption(ctx_.Setting(key));
    Application().ProcessMessages();
  });
  if (!done) {
    // The product is in place without a way to remove it; the notice has said so.
    ctx_.EndProgram();
    return;
  }
  // After a successful finish the page waits one second, then moves on with TMove::Done.
  Platform().Sleep(1000);
  ctx_.Move(TMove::Done);
}

void TInstallPage::UndoDone() {
  Platform().Sleep(1000);
  // If the medium wait fails, the page stays where it is and the rolled-back move does not happen.
  if (!WaitForMedium(ctx_)) return;
  ctx_.Move(TMove::RolledBack);
}

void TInstallPage::CancelClick(TControl&) {
  // Cancel does nothing before the session runs or while it is already undoing, so repeated clicks
  // or close requests never start a second rollback.
  if (!ctx_.Session().Running() || ctx_.Session().Undoing()) return;
  // The step timer is paused while the question is open, so no step runs while the user decides.
  TTimerPause pause(ctx_.StepTimer());
  if (ctx_.Prompts().Confirm(question::kCancelInstall)) ctx_.Session().Cancel();
}
