#include "pages/UnInstallPage.h"

#include <algorithm>

#include "common/uAnsiLowerCase.h"
#include "engine/UninstallRecord.h"
#include "engine/Install.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "ui/BmpManager.h"
#include "wizard/FailureNotice.h"
#include "wizard/Prompts.h"

std::int32_t RemovalPercent(std::int32_t undoIndex, std::size_t recordLines) {
  const std::int64_t n = recordLines <= 1 ? 1 : static_cast<std::int64_t>(recordLines);
  const std::int64_t a = 100 - static_cast<std::int64_t>(undoIndex) * 100 / n;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + 1, 0, 100));
}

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
  sheet.OnShow = [this](TControl& s) { UnInstallTabShow(s); };
}

void TUnInstallPage::UnInstallTabShow(TControl&) {
  ctx_.ShowPictures(pictures::UnInstall, pictureBox);
  std::unique_ptr<TMemoryStream> record = ctx_.LoadDataFile(record::kEntryName);
  if (!record) {
    ctx_.Prompts().Notice(ctx_.Setting(key::ErrorNoUnInstallList), ctx_.Setting(key::ErrorOK));
    ctx_.State.ExitCode = exitcode::kFailed;
    ctx_.EndProgram();
    return;
  }
  const std::string text(record->Bytes().begin(), record->Bytes().end());
  TInstall& engine = *ctx_.Services.Engine;
  engine.StartUninstall(ctx_.State.TargetDir, record::SplitRecord(text), ctx_.Setting(key::KeyName));
  if (engine.State() == TInstall::Failed) {
    // Refused before anything went: the folder, or one above it, leads elsewhere.
    ctx_.Prompts().Notice(RemovalFailureNotice(engine.Failure()), ctx_.Setting(key::ErrorOK));
    ctx_.State.ExitCode = exitcode::kFailed;
    ctx_.EndProgram();
    return;
  }
  ctx_.State.Progress = ProgressState::Running;
}

void TUnInstallPage::UninstallProgress() {
  const TInstall& engine = *ctx_.Services.Engine;
  activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting(key::UnInstallParam), "%%%filename", engine.DisplayName()));
  const std::int32_t percent = RemovalPercent(engine.UndoIndex(), engine.RecordLines().size());
  percentText.SetCaption(ReplaceAllNoCase(ctx_.Setting(key::UnInstallParsent), "%%%Parsent", std::to_string(percent)));
  progressBar.SetPosition(percent);
  ctx_.PicturesFollow(percent);
}

void TUnInstallPage::UninstallFinished() {
  Platform().Sleep(1000);
  ctx_.State.Progress = ProgressState::Finished;
  ctx_.State.ExitCode = ctx_.Services.Engine->RemovalAwaitsRestart() ? exitcode::kRestartNeeded : exitcode::kDone;
  ctx_.ShowPage(kUnInstallCompleteTab);
}
