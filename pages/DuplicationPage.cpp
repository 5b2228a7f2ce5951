#include "pages/DuplicationPage.h"

#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "wizard/MediumPrompts.h"

namespace {

// A newer release is installed: the page says so in its own text, when the settings give one, and
// offers only exit; nothing is installed over a newer release from the pages.
void ShowForInstalledRelease(PageContext& ctx, TMessagePage& page) {
  const bool newer = ctx.State.InstalledOrder == TVersionOrder::Newer;
  if (newer && !ctx.Setting(key::DuplicationNewerText).empty()) {
    page.text.SetCaption(ctx.Expand(ctx.Setting(key::DuplicationNewerText), ExpandKind::Folders));
  }
  page.Button(1).SetVisible(!newer);
  page.Button(0).SetDefault(newer);
}

// Next sits one pixel below the row, as the design has it.
constexpr TMessagePageRow kRow{"PaintBox6", &pictures::Duplication, "Label5", key::DuplicationText,
                               ExpandKind::Folders, TStepTimer::RunsOn, 2,
                               {{"Button8", design::kLeftX, design::kExit, key::ExitButton, design::kRowY},
                                {"Button9", design::kRightX, design::kNext, key::NextButton, design::kRowY + 1}},
                               &ShowForInstalledRelease};

}  // namespace

TDuplicationPage::TDuplicationPage(PageContext& ctx, TTabSheet& sheet)
    : message_(ctx, sheet, kRow),
      sheet(sheet),
      pictureBox(message_.pictureBox),
      text(message_.text),
      exitButton(message_.Button(0)),
      nextButton(message_.Button(1)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  exitButton.OnClick = [this](TControl&) { ExitAfterMediumCheck(ctx_); };
  nextButton.OnClick = [this](TControl& s) { NextClick(s); };
}

void TDuplicationPage::NextClick(TControl&) {
  // The button is hidden then; a key that reaches it all the same changes nothing.
  if (ctx_.State.InstalledOrder == TVersionOrder::Newer) return;
  if (!WaitForMedium(ctx_)) return;
  ctx_.Move(TMove::Next);
}
