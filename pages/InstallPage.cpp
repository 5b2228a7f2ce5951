#include "pages/InstallPage.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/uAnsiLowerCase.h"
#include "engine/RegistryEntries.h"
#include "engine/UninstallerPlacement.h"
#include "engine/uInstallThread.h"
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
#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"
#include "wizard/MediumPrompts.h"

namespace {

// "インストールできませんでした。": the first line of the notice after a failed copy; the file and
// the cause follow, then "インストールを取り消します。".
const char kFailedHead[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81\x42";
const char kFailedTail[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xf0\x8e\xe6\x82\xe8\x8f\xc1\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42";

}  // namespace

std::int32_t ReachedPercent(std::int64_t bytesWritten, std::int64_t neededBytes) {
  if (neededBytes <= 0) return 0;
  const std::int64_t done = std::max<std::int64_t>(bytesWritten, 0);
  // More written than the settings announce must not overflow on the way to 100.
  if (done > INT64_MAX / 100) return 100;
  return static_cast<std::int32_t>(std::min<std::int64_t>(done * 100 / neededBytes, 100));
}

std::int32_t InstallPercent(std::int64_t bytesWritten, std::int64_t neededBytes) {
  return std::min(ReachedPercent(bytesWritten, neededBytes) + 1, 100);
}

std::int32_t UndoPercent(std::int32_t undoIndex, std::size_t recordLines, std::int32_t base) {
  const std::int64_t n = recordLines <= 1 ? 1 : static_cast<std::int64_t>(recordLines);
  const std::int64_t q = static_cast<std::int64_t>(undoIndex) * 100 / n;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(q * base / 100 + 1, 0, 100));
}

TInstallPage::TInstallPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox1", 209)),
      activityText(design::ActivityLabel(sheet, "Label8")),
      percentText(design::PercentLabel(sheet, "Label7")),
      progressBar(design::ProgressBar(sheet, "ProgressBar1")),
      cancelButton(design::RowButton(sheet, "Button11", design::kLeftX, design::kCancel)),
      nextButton(design::RowButton(sheet, "Button12", design::kRightX, design::kNext)),
      ctx_(ctx) {
  activityText.SetCaption("Install Start");
  percentText.SetCaption("0%");
  nextButton.SetEnabled(false);
  design::SeparatorLine(sheet, kInstallTab);
  sheet.OnShow = [this](TControl& s) { InstallTabShow(s); };
  cancelButton.OnClick = [this](TControl& s) { Button11Click(s); };
}

void TInstallPage::InstallTabShow(TControl&) {
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  ctx_.ShowPictures("InstallImage", "InstallImageTime", "Data\\Install\\", pictureBox);
  progressBar.SetPosition(0);
  const auto list = ctx_.Services.MessageTable ? ctx_.Services.MessageTable->ReadPackageBlock(ctx_.State.InstallTypeIndex)
                                               : std::nullopt;
  if (!list) {
    ShowNoticeDialog("%%%app", ctx_.Setting("ErrorFileList"), ctx_.Setting("ErrorOK"), &ctx_.Window());
    ctx_.State.ExitCode = exitcode::kFailed;
    ctx_.EndProgram();
    return;
  }
  WizardState& s = ctx_.State;
  ctx_.Services.Engine->StartInstall(s.InstallerFolder + ctx_.Setting("SrcDirectory"), s.TargetDir, *list,
                                     ctx_.Setting("DestDirectory"));
  s.Progress = ProgressState::Running;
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
  if (engine.State == TInstall::Installing) {
    activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting("InstallParam"), "%%%filename", engine.DisplayName));
    ShowPercent(InstallPercent(engine.BytesWritten(), NeededBytes(ctx_.State)), "InstallParsent");
  } else if (engine.State == TInstall::Undoing) {
    activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting("InstallCancelParam"), "%%%filename", engine.DisplayName));
    ShowPercent(UndoPercent(engine.UndoIndex, engine.RecordLines.size(), rollbackBase_), "InstallParsent");
  }
}

void TInstallPage::InstallFinished() {
  WizardState& s = ctx_.State;
  TInstall& engine = *ctx_.Services.Engine;
  s.Progress = ProgressState::Finished;
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);

  std::vector<std::string> record = engine.RecordLines;
  const TFinishContext finish{*ctx_.Services.MessageTable, engine.TargetRoot,
                              [this](const std::string& text, const std::string& button) {
                                ShowNoticeDialog("%%%app", text, button, &ctx_.Window());
                              }};
  // Each phase's text is painted before the phase takes the thread.
  const auto phase = [&](const char* key) {
    activityText.SetCaption(ctx_.Setting(key));
    Application().ProcessMessages();
  };
  phase("InstallSetRegistry");
  WriteRegistryEntries(finish, record);
  phase("InstallSetShortcut");
  CreateShortcuts(finish, {s.ShortcutProgramsOn, s.ShortcutDesktopOn, s.ShortcutStartupOn, s.ShortcutAllUsersOn}, record);
  phase("InstallSetUnInstall");
  const TDataFiles dataFiles(ctx_.Services.OwnPack.get(), s.InstallerFolder);
  const TUninstallerSource source{Platform().ExecutablePath(), s.PackStart, &dataFiles, ctx_.Services.OwnImage};
  if (!PlaceUninstaller(finish, source, record).placed) {
    // The product is in place without a way to remove it; the notice has said so.
    ctx_.State.ExitCode = exitcode::kFailed;
    ctx_.EndProgram();
    return;
  }
  Platform().Sleep(1000);
  ctx_.State.ExitCode = exitcode::kDone;
  ctx_.ShowPage(kCompleteTab);
}

void TInstallPage::InstallUndone() {
  Platform().Sleep(1000);
  if (!WaitForMedium(ctx_)) return;
  ctx_.ShowPage(kShortcutTab);
  ctx_.State.Progress = ProgressState::Nothing;
}

void TInstallPage::BeginRollback() {
  TInstall& engine = *ctx_.Services.Engine;
  ctx_.State.ShownPercent = ReachedPercent(engine.BytesWritten(), NeededBytes(ctx_.State));
  rollbackBase_ = ctx_.State.ShownPercent;
  engine.Rollback();
  ctx_.State.Progress = ProgressState::Cancelled;
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
}

void TInstallPage::InstallFailed(const std::string& detail) {
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  const TInstall& engine = *ctx_.Services.Engine;
  std::string text = std::string(kFailedHead) + "%%%n";
  // The source is let go once its last chunk is read, before that chunk is written: a write that
  // fails (a full disk, a refused target) leaves only the target to name the file by.
  const std::string file = !engine.CurrentTarget.empty() ? engine.TargetRoot + engine.CurrentTarget : engine.CurrentSource;
  // The engine says what stopped it, naming the file or the list line; an error raised by the step
  // adds the system's own words.
  std::string reason = !engine.FailureReason.empty() ? engine.FailureReason : file;
  if (!detail.empty() && reason.find(detail) == std::string::npos) reason += "%%%n" + detail;
  if (!reason.empty()) text += reason + "%%%n";
  text += std::string("%%%n") + kFailedTail;
  ShowNoticeDialog("%%%app", text, ctx_.Setting("ErrorOK"), &ctx_.Window());
  ctx_.State.ExitCode = exitcode::kFailed;
  BeginRollback();
  timer.SetTimerEnabled(true);
}

void TInstallPage::Button11Click(TControl&) {
  TInstall* engine = ctx_.Services.Engine.get();
  if (!engine || engine->State != TInstall::Installing) return;
  TTimer& timer = ctx_.StepTimer();
  timer.SetTimerEnabled(false);
  if (ShowConfirmDialog("", ctx_.Setting("CancelDialogText"), ctx_.Setting("CancelDialogYes"), ctx_.Setting("CancelDialogNo"),
                        &ctx_.Window()) == 0) {
    timer.SetTimerEnabled(true);
    return;
  }
  ctx_.State.ExitCode = exitcode::kCancelled;
  BeginRollback();
  timer.SetTimerEnabled(true);
}
