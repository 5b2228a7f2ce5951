/*
 * Builds the uninstaller's welcome page from one message-page row holding a picture, a text and
 * two buttons, then wires those buttons. Exit closes quietly, and next runs the removal machine
 * check and moves according to its verdict.
 */
#include "pages/UnInstallTopPage.h"

#include "pages/PageDesign.h"
#include "wizard/MachineCheck.h"

namespace {
// The button order matters: the constructor takes Button(0) as exit and Button(1) as next.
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
  nextButton.OnClick = [this](TControl& s) { NextClick(s); };
  exitButton.OnClick = [this](TControl&) { ctx_.CloseQuietly(); };
}

void TUnInstallTopPage::NextClick(TControl&) {
  switch (CheckMachineForRemoval(ctx_, ctx_.Prompts())) {
    case TMachineVerdict::NoRights: ctx_.Move(TMove::NoRights); return;
    // A declined check leaves the user on this page.
    case TMachineVerdict::Declined: return;
    default: ctx_.Move(TMove::Next); return;
  }
}
