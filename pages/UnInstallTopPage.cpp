#include "pages/UnInstallTopPage.h"

#include "engine/uAdminiCheck.h"
#include "pages/PageDesign.h"
#include "wizard/Prompts.h"

namespace {
constexpr TMessagePageRow kRow{"PaintBox9", &pictures::UnInstTop, "Label12", key::UnInstTopText, ExpandKind::Common,
                               TStepTimer::RunsOn, 2,
                               {{"Button19", design::kLeftX, design::kExit, key::ExitButton, design::kRowY},
                                {"Button18", design::kRightX, design::kNext, key::NextButton, design::kRowY}}};
}  // namespace

TUnInstallTopPage::TUnInstallTopPage(PageContext& ctx, TTabSheet& sheet)
    : message_(ctx, sheet, kRow),
      sheet(sheet),
      pictureBox(message_.pictureBox),
      text(message_.text),
      exitButton(message_.Button(0)),
      nextButton(message_.Button(1)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  nextButton.OnClick = [this](TControl& s) { Button18Click(s); };
  exitButton.OnClick = [this](TControl&) { ctx_.CloseQuietly(); };  // Button19Click
}

void TUnInstallTopPage::Button18Click(TControl&) {
  switch (ProbeInstallState(ctx_.Setting(key::KeyName))) {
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
