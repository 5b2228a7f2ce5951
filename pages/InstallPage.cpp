#include "pages/InstallPage.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/uAnsiLowerCase.h"
#include "engine/RegistryEntries.h"
#include "engine/UninstallerPlacement.h"
#include "engine/Install.h"
#include "engine/uShortcut.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"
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
  activityText.SetCaption("Install Start");
  percentText.SetCaption("0%");
  nextButton.SetEnabled(false);
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { InstallTabShow(s); };
  cancelButton.OnClick = [this](TControl& s) { Button11Click(s); };
}

void TInstallPage::InstallTabShow(TControl&) {
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  ctx_.ShowPictures(pictures::Install, pictureBox);
  progressBar.SetPosition(0);
  if (!ctx_.Session().Start()) {
    ctx_.EndProgram();
    return;
  }
  cancelButton.SetEnabled(true);
  nextButton.SetEnabled(false);
  Platform().Sleep(250);
  timer.SetTimerEnabled(true);
}

void TInstallPage::ShowPercent(std::int32_t percent, const char* textKey) {
  ctx_.State.ShownPercent = percent;
  percentText.SetCaption(ReplaceAllNoCase(ctx_.Setting(textKey), "%%%Parsent", std::to_string(percent)));
  progressBar.SetPosition(percent);
  ctx_.PicturesFollow(percent);
}

void TInstallPage::InstallProgress() {
  const TInstall& engine = *ctx_.Services.Engine;
  ctx_.Session().LogProgress();
  if (engine.State() == TInstall::Installing) {
    activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting(key::InstallParam), "%%%filename", engine.DisplayName()));
    ShowPercent(InstallPercent(engine.BytesWritten(), NeededBytes(ctx_.State)), key::InstallParsent);
  } else if (engine.State() == TInstall::Undoing) {
    activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting(key::InstallCancelParam), "%%%filename", engine.DisplayName()));
    ShowPercent(UndoPercent(engine.UndoIndex(), engine.RecordLines().size(), ctx_.Session().RollbackBase()), key::InstallParsent);
  }
}

void TInstallPage::InstallFinished() {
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
  Platform().Sleep(1000);
  ctx_.ShowPage(kCompleteTab);
}

void TInstallPage::InstallUndone() {
  Platform().Sleep(1000);
  if (!WaitForMedium(ctx_)) return;
  ctx_.ShowPage(kShortcutTab);
  ctx_.State.Progress = ProgressState::Nothing;
}

void TInstallPage::InstallFailed() {
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  ctx_.Session().Failed();
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
  timer.SetTimerEnabled(true);
}

void TInstallPage::Button11Click(TControl&) {
  TInstall* engine = ctx_.Services.Engine.get();
  if (!engine || engine->State() != TInstall::Installing) return;
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  if (!ctx_.Prompts().Confirm(question::kCancelInstall)) {
    timer.SetTimerEnabled(true);
    return;
  }
  ctx_.Session().Cancel();
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
  timer.SetTimerEnabled(true);
}
