#include "pages/UnInstallCheckPage.h"

#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "settings/Placeholders.h"
#include "wizard/Prompts.h"

TUnInstallCheckPage::TUnInstallCheckPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox13", 100)),
      text(design::AddLabel(sheet, "Label17", 16, 112, 460, 136)),
      backButton(design::RowButton(sheet, "Button24", design::kLeftX, design::kBack)),
      uninstallButton(design::RowButton(sheet, "Button25", design::kRightX, design::kNext)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { UnInstallCheckTabShow(s); };
  backButton.OnClick = [this](TControl&) { ctx_.ShowPage(kUnInstallTopTab); };  // Button24Click
  uninstallButton.OnClick = [this](TControl& s) { Button25Click(s); };
}

void TUnInstallCheckPage::UnInstallCheckTabShow(TControl&) {
  ctx_.ShowPictures("UnInstCheckImage", "UnInstCheckImageTime", "Data\\UnInstall\\", pictureBox);
  text.SetCaption(ctx_.Expand(ctx_.Setting("UnInstCheckText"), ExpandKind::Common));
  uninstallButton.SetCaption(ctx_.Setting("UnInstallButton"));
  backButton.SetCaption(ctx_.Setting("PreviousButton"));
}

void TUnInstallCheckPage::Button25Click(TControl&) {
  if (ctx_.Prompts().Confirm(question::kConfirmRemoval)) {
    ctx_.ShowPage(kUnInstallTab);
  }
}
