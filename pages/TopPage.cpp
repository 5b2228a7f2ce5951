/*
 * On each show the welcome page relabels its next button and shows its picture. Next first waits
 * for the medium, then the machine check's verdict chooses the move.
 */
#include "pages/TopPage.h"

#include "pages/PageDesign.h"
#include "wizard/MachineCheck.h"
#include "wizard/MediumPrompts.h"

TTopPage::TTopPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox2", pictures::Top)),
      nextButton(design::RowButton(sheet, "Button1", design::kRightX, design::kNext)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  nextButton.OnClick = [this](TControl& s) { NextClick(s); };
}

void TTopPage::PageShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  nextButton.SetCaption(ctx_.Setting(key::NextButton));
  ctx_.ShowPictures(pictures::Top, pictureBox);
}

void TTopPage::NextClick(TControl&) {
  if (!WaitForMedium(ctx_)) return;
  switch (CheckMachineForInstall(ctx_)) {
    case TMachineVerdict::GoOn: ctx_.Move(TMove::Next); break;
    case TMachineVerdict::NoRights: ctx_.Move(TMove::NoRights); break;
    // Both installed verdicts lead to the same Registered move.
    case TMachineVerdict::AlreadyInstalled:
    case TMachineVerdict::NewerInstalled: ctx_.Move(TMove::Registered); break;
    // Declined leaves the wizard on this page.
    case TMachineVerdict::Declined: break;
  }
}
