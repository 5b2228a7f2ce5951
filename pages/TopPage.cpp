#include "pages/TopPage.h"

#include "engine/uAdminiCheck.h"
#include "pages/PageDesign.h"
#include "wizard/MediumPrompts.h"

TTopPage::TTopPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox2", pictures::Top)),
      nextButton(design::RowButton(sheet, "Button1", design::kRightX, design::kNext)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { TopTabShow(s); };
  nextButton.OnClick = [this](TControl& s) { Button1Click(s); };
}

void TTopPage::TopTabShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  nextButton.SetCaption(ctx_.Setting(key::NextButton));
  ctx_.ShowPictures(pictures::Top, pictureBox);
}

void TTopPage::Button1Click(TControl&) {
  if (!WaitForMedium(ctx_)) return;
  switch (ProbeInstallState(ctx_.Setting(key::KeyName))) {
    case kProbeMayInstall: ctx_.NextPage(); break;
    case kProbeNoRights:
      ctx_.State.ExitCode = exitcode::kAdminNeeded;
      ctx_.ShowPage(kAdminiErrorTab);
      break;
    case kProbeRegistered: ctx_.ShowPage(kDuplicationTab); break;
    default: break;
  }
}
