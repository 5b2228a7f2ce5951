#include "pages/UnInstallCompletePage.h"

#include "common/uMisc.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "settings/Placeholders.h"

void OpenNearestFolder(const std::string& path) {
  const std::vector<std::string> fields = SplitFields("\\", path, false, false, 0);
  for (int k = static_cast<int>(fields.size()) - 2; k >= 0; --k) {
    std::string candidate;
    for (int i = 0; i <= k; ++i) candidate += fields[static_cast<std::size_t>(i)] + "\\";
    if (Platform().FolderExists(candidate)) {
      Platform().ShellOpen(candidate, "", "", showcmd::Show);
      return;
    }
  }
}

TUnInstallCompletePage::TUnInstallCompletePage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox12", 100)),
      text(design::AddLabel(sheet, "Label16", 16, 112, 460, 136)),
      exitButton(design::RowButton(sheet, "Button23", design::kRightX, design::kExit)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { UnInstallCompleteTabShow(s); };
  exitButton.OnClick = [this](TControl& s) { Button23Click(s); };
}

void TUnInstallCompletePage::UnInstallCompleteTabShow(TControl&) {
  ctx_.ShowPictures("UnInstCompleteImage", "UnInstCompleteImageTime", "Data\\UnInstall\\", pictureBox);
  text.SetCaption(ctx_.Expand(ctx_.Setting("UnInstCompleteText"), ExpandKind::Common));
  exitButton.SetCaption(ctx_.Setting("ExitButton"));
}

void TUnInstallCompletePage::Button23Click(TControl&) {
  OpenNearestFolder(ctx_.State.TargetDir);
  ctx_.CloseQuietly();
}
