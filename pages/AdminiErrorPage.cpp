#include "pages/AdminiErrorPage.h"

#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "settings/Placeholders.h"

TAdminiErrorPage::TAdminiErrorPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox5", 100)),
      text(design::AddLabel(sheet, "Label2", 16, 112, 460, 136)),
      exitButton(design::RowButton(sheet, "Button5", design::kRightX, design::kExit)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { AdminiErrorTabShow(s); };
  exitButton.OnClick = [this](TControl&) { ExitAfterMediumCheck(ctx_); };
}

void TAdminiErrorPage::AdminiErrorTabShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  exitButton.SetCaption(ctx_.Setting("ExitButton"));
  text.SetCaption(ctx_.Expand(ctx_.Setting("TryAdminiText"), ExpandKind::Common));
  ctx_.ShowPictures("TryAdminiImage", "TryAdminiImageTime", "Data\\Install\\", pictureBox);
}
