#include "pages/UnInstallAdminiErrorPage.h"

#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "settings/Placeholders.h"

TUnInstallAdminiErrorPage::TUnInstallAdminiErrorPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox10", 100)),
      text(design::AddLabel(sheet, "Label13", 16, 112, 460, 136)),
      exitButton(design::RowButton(sheet, "Button20", design::kRightX, design::kExit)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { UnInstallAdminiErrorTabShow(s); };
  exitButton.OnClick = [this](TControl&) { ctx_.CloseQuietly(); };  // Button20Click
}

void TUnInstallAdminiErrorPage::UnInstallAdminiErrorTabShow(TControl&) {
  ctx_.ShowPictures("UnInstTryAdminiImage", "UnInstTryAdminiImageTime", "Data\\UnInstall\\", pictureBox);
  text.SetCaption(ctx_.Expand(ctx_.Setting("UnInstTryAdminiText"), ExpandKind::Common));
  exitButton.SetCaption(ctx_.Setting("ExitButton"));
}
