#include "pages/UnInstallTopPage.h"

#include "engine/uAdminiCheck.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "settings/Placeholders.h"
#include "wizard/Prompts.h"

TUnInstallTopPage::TUnInstallTopPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox9", 100)),
      text(design::AddLabel(sheet, "Label12", 16, 112, 460, 136)),
      exitButton(design::RowButton(sheet, "Button19", design::kLeftX, design::kExit)),
      nextButton(design::RowButton(sheet, "Button18", design::kRightX, design::kNext)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { UnInstallTopTabShow(s); };
  nextButton.OnClick = [this](TControl& s) { Button18Click(s); };
  exitButton.OnClick = [this](TControl&) { ctx_.CloseQuietly(); };  // Button19Click
}

void TUnInstallTopPage::UnInstallTopTabShow(TControl&) {
  ctx_.ShowPictures("UnInstTopImage", "UnInstTopImageTime", "Data\\UnInstall\\", pictureBox);
  text.SetCaption(ctx_.Expand(ctx_.Setting("UnInstTopText"), ExpandKind::Common));
  nextButton.SetCaption(ctx_.Setting("NextButton"));
  exitButton.SetCaption(ctx_.Setting("ExitButton"));
}

void TUnInstallTopPage::Button18Click(TControl&) {
  switch (ProbeInstallState(ctx_.Setting("KeyName"))) {
    case kProbeNoRights:
      ctx_.State.ExitCode = exitcode::kAdminNeeded;
      ctx_.ShowPage(kUnInstallAdminiErrorTab);
      return;
    case kProbeMayInstall:
      // The product's key is gone: the user decides whether to remove the files all the same.
      if (!ctx_.Prompts().Confirm(question::kNoRegistryRemoveAnyway)) return;
      ctx_.ShowPage(kUnInstallCheckTab);
      return;
    default: ctx_.ShowPage(kUnInstallCheckTab); return;
  }
}
