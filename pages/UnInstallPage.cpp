#include "pages/UnInstallPage.h"

#include <algorithm>

#include "common/uAnsiLowerCase.h"
#include "engine/uInstallThread.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "ui/BmpManager.h"
#include "ui/uDialog1Button.h"

namespace {

// The record's lines as the placement stored them, each ended by CR LF; a last line without its
// end counts too.
std::vector<std::string> RecordLinesOf(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::int32_t RemovalPercent(std::int32_t undoIndex, std::size_t recordLines) {
  const std::int64_t n = recordLines <= 1 ? 1 : static_cast<std::int64_t>(recordLines);
  const std::int64_t a = 100 - static_cast<std::int64_t>(undoIndex) * 100 / n;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + 1, 0, 100));
}

TUnInstallPage::TUnInstallPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox11", 209)),
      activityText(design::ActivityLabel(sheet, "Label14")),
      percentText(design::PercentLabel(sheet, "Label15")),
      progressBar(design::ProgressBar(sheet, "ProgressBar2")),
      cancelButton(design::RowButton(sheet, "Button21", design::kLeftX, design::kCancel)),
      nextButton(design::RowButton(sheet, "Button22", design::kRightX, design::kNext)),
      ctx_(ctx) {
  cancelButton.SetEnabled(false);
  nextButton.SetEnabled(false);
  design::SeparatorLine(sheet, kUnInstallTab);
  sheet.OnShow = [this](TControl& s) { UnInstallTabShow(s); };
}

void TUnInstallPage::UnInstallTabShow(TControl&) {
  ctx_.ShowPictures("UnInstallImage", "UnInstallImageTime", "Data\\UnInstall\\", pictureBox);
  std::unique_ptr<TMemoryStream> record = ctx_.LoadDataFile("UnInstallData.dat");
  if (!record) {
    ShowNoticeDialog("%%%app", ctx_.Setting("ErrorNoUnInstallList"), ctx_.Setting("ErrorOk"), &ctx_.Window());
    ctx_.EndProgram();
    return;
  }
  ctx_.Services.Engine->StartUninstall(ctx_.State.TargetDir, RecordLinesOf(record->Bytes()), ctx_.Setting("KeyName"));
  ctx_.State.Progress = ProgressState::Running;
}

void TUnInstallPage::UninstallProgress() {
  const TInstall& engine = *ctx_.Services.Engine;
  activityText.SetCaption(ReplaceAllNoCase(ctx_.Setting("UnInstallParam"), "%%%filename", engine.DisplayName));
  const std::int32_t percent = RemovalPercent(engine.UndoIndex, engine.RecordLines.size());
  percentText.SetCaption(ReplaceAllNoCase(ctx_.Setting("UnInstallParsent"), "%%%Parsent", std::to_string(percent)));
  progressBar.SetPosition(percent);
  ctx_.PicturesFollow(percent);
}

void TUnInstallPage::UninstallFinished() {
  Platform().Sleep(1000);
  ctx_.State.Progress = ProgressState::Finished;
  ctx_.ShowPage(kUnInstallCompleteTab);
}
