/*
 * The message page from kRow carries back and uninstall; uninstall moves on only after the removal
 * is confirmed.
 */
#include "pages/UnInstallCheckPage.h"

#include "pages/PageDesign.h"
#include "wizard/Prompts.h"

namespace {
constexpr TMessagePageRow kRow{"PaintBox13", &pictures::UnInstCheck, "Label17", key::UnInstCheckText,
                               ExpandKind::Common, TStepTimer::RunsOn, 2,
                               {{"Button24", design::kLeftX, design::kBack, key::PreviousButton, design::kRowY},
                                {"Button25", design::kRightX, design::kNext, key::UnInstallButton, design::kRowY}}};
}  // namespace

TUnInstallCheckPage::TUnInstallCheckPage(PageContext& ctx, TTabSheet& sheet)
    : message_(ctx, sheet, kRow),
      sheet(sheet),
      pictureBox(message_.pictureBox),
      text(message_.text),
      backButton(message_.Button(0)),
      uninstallButton(message_.Button(1)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  // Back moves without any medium check or question.
  backButton.OnClick = [this](TControl&) { ctx_.Move(TMove::Back); };
  uninstallButton.OnClick = [this](TControl& s) { UninstallClick(s); };
}

void TUnInstallCheckPage::UninstallClick(TControl&) {
  // If the confirmation is declined, the page stays where it is.
  if (ctx_.Prompts().Confirm(question::kConfirmRemoval)) {
    ctx_.Move(TMove::Next);
  }
}
