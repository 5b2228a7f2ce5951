#include "pages/DuplicationPage.h"

#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "settings/Placeholders.h"
#include "wizard/MediumPrompts.h"

TDuplicationPage::TDuplicationPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox6", 100)),
      text(design::AddLabel(sheet, "Label5", 16, 112, 460, 136)),
      exitButton(design::RowButton(sheet, "Button8", design::kLeftX, design::kExit)),
      nextButton(design::AddButton(sheet, "Button9", design::kRightX, 265, 99, design::kNext)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { DuplicationTabShow(s); };
  exitButton.OnClick = [this](TControl&) { ExitAfterMediumCheck(ctx_); };
  nextButton.SetDefault(true);
  nextButton.OnClick = [this](TControl& s) { Button9Click(s); };
}

void TDuplicationPage::DuplicationTabShow(TControl&) {
  // This page leaves the step timer running while it sets itself up.
  exitButton.SetCaption(ctx_.Setting("ExitButton"));
  nextButton.SetCaption(ctx_.Setting("NextButton"));
  text.SetCaption(ctx_.Expand(ctx_.Setting("DuplicationText"), ExpandKind::Folders));
  ctx_.ShowPictures("DuplicationImage", "DuplicationImageTime", "Data\\Install\\", pictureBox);
}

void TDuplicationPage::Button9Click(TControl&) {
  if (!WaitForMedium(ctx_)) return;
  // On as Next on the welcome page does, without probing again.
  ctx_.ShowPage(kTopTab);
  ctx_.NextPage();
}
