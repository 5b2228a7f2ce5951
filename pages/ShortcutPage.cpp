/*
 * The shortcut page's controls are built once; each show fills captions and visibility from the
 * settings and the checks from the run's choices. Back and next both go through LeavePage, which
 * waits for the medium, stores all four checks with ChooseShortcuts and checks the medium again.
 * InitShortcutChoices seeds those choices at start-up, so the first show already has checks to
 * display.
 */
#include "pages/ShortcutPage.h"

#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "wizard/MediumPrompts.h"
#include "wizard/Prompts.h"

namespace {

// The four boxes land at tops 150, 174, 198 and 222.
constexpr int kBoxLeft = 40;
constexpr int kFirstBoxTop = 150;
constexpr int kBoxStep = 24;

}  // namespace

void InitShortcutChoices(PageContext& ctx) {
  // The order (programs, desktop, startup, all users) is the one LeavePage passes too.
  ctx.ChooseShortcuts({ctx.SwitchSetting(key::ShortcutProgramsChecked), ctx.SwitchSetting(key::ShortcutDeskTopChecked),
                       ctx.SwitchSetting(key::ShortcutStartupChecked), ctx.SwitchSetting(key::ShortcutAllUsersChecked)});
}

TShortcutPage::TShortcutPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox8", pictures::Shortcut)),
      instruction(design::AddLabel(sheet, "Label11", 16, 108, 460, 36)),
      programsBox(sheet.Add<TCheckBox>("CheckBox1")),
      desktopBox(sheet.Add<TCheckBox>("CheckBox2")),
      startupBox(sheet.Add<TCheckBox>("CheckBox4")),
      allUsersBox(sheet.Add<TCheckBox>("CheckBox3")),
      backButton(design::RowButton(sheet, "Button15", design::kLeftX, design::kBack)),
      installButton(design::RowButton(sheet, "Button16", design::kRightX, design::kNext)),
      ctx_(ctx) {
  // One under another; a hidden box leaves its gap.
  TCheckBox* boxes[] = {&programsBox, &desktopBox, &startupBox, &allUsersBox};
  // Boxes are 20 high with a step of 24, leaving four pixels between them.
  for (int i = 0; i < 4; ++i) boxes[i]->SetBounds(kBoxLeft, kFirstBoxTop + i * kBoxStep, 420, 20);
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  backButton.OnClick = [this](TControl& s) { BackClick(s); };
  installButton.OnClick = [this](TControl& s) { InstallClick(s); };
}

void TShortcutPage::PageShow(TControl&) {
  // The pause object lives until PageShow returns.
  TTimerPause pause(ctx_.StepTimer());
  ctx_.ShowPictures(pictures::Shortcut, pictureBox);
  instruction.SetCaption(ctx_.Setting(key::ShortcutText));
  backButton.SetCaption(ctx_.Setting(key::PreviousButton));
  installButton.SetCaption(ctx_.Setting(key::InstallButton));

  programsBox.SetCaption(ctx_.Setting(key::ShortcutProgramsText));
  // The program-menu box follows its Enable key only when it is preset; otherwise it keeps the
  // visibility it has.
  if (ctx_.SwitchSetting(key::ShortcutProgramsChecked)) programsBox.SetVisible(ctx_.SwitchSetting(key::ShortcutProgramsEnable));
  desktopBox.SetCaption(ctx_.Setting(key::ShortcutDesktopText));
  desktopBox.SetVisible(ctx_.SwitchSetting(key::ShortcutDesktopEnable));
  startupBox.SetCaption(ctx_.Setting(key::ShortcutStartupText));
  startupBox.SetVisible(ctx_.SwitchSetting(key::ShortcutStartupEnable));
  allUsersBox.SetCaption(ctx_.Setting(key::ShortcutAllUsersText));
  allUsersBox.SetVisible(ctx_.SwitchSetting(key::ShortcutAllUsersEnable));

  // The checks come from the choices, not the settings, so a return to the page shows what was
  // chosen when it was left.
  const TShortcutChoices& chosen = ctx_.Choices().Shortcuts;
  programsBox.SetChecked(chosen.programs);
  desktopBox.SetChecked(chosen.desktop);
  startupBox.SetChecked(chosen.startup);
  allUsersBox.SetChecked(chosen.allUsers);
}

bool TShortcutPage::LeavePage() {
  // When the wait gives false, nothing is stored.
  if (!WaitForMedium(ctx_)) return false;
  // Hidden boxes too: a choice the settings make but do not offer is still carried out.
  ctx_.ChooseShortcuts({programsBox.Checked(), desktopBox.Checked(), startupBox.Checked(), allUsersBox.Checked()});
  // The choices are already stored when this check fails, so they stay even though the page does
  // not move.
  if (!IsMediumPresent(ctx_)) {
    ctx_.Prompts().Notice(ctx_.Setting(key::CDError));
    return false;
  }
  return true;
}

void TShortcutPage::BackClick(TControl&) {
  // Back stores the checks as well, through LeavePage.
  if (LeavePage()) ctx_.Move(TMove::Back);
}

void TShortcutPage::InstallClick(TControl&) {
  if (LeavePage()) ctx_.Move(TMove::Next);
}
