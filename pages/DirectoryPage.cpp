/*
 * Drives the destination page, where the edit line holds the chosen destination. Text set on the
 * edit reaches PathEditChange through its change event, which records the text with
 * ChooseDestination and refreshes the space text. Showing the page fills the captions, falls back
 * to the default destination when none is chosen, and runs one change pass directly. The change
 * and reset buttons only set the edit's text. Next waits for the medium, then runs the destination
 * checks, and moves on only when those checks do not stop it.
 */
#include "pages/DirectoryPage.h"

#include <limits>
#include <optional>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "platform/Platform.h"
#include "settings/Placeholders.h"
#include "ui/TargetFolderChecks.h"
#include "ui/uDirectoryDialog.h"
#include "wizard/DestinationCheck.h"
#include "wizard/MediumPrompts.h"
#include "wizard/Prompts.h"

namespace {

// ＭＳ ゴシック: the path reads best in a fixed-pitch face.
const char kFixedFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

}  // namespace

std::string DefaultDestination(PageContext& ctx) {
  // No separator is added between the two parts. For example, an expanded "C:\Program Files\" and
  // "Tool" give "C:\Program Files\Tool".
  return ctx.Expand(ctx.Setting(key::DirectorySettingDefDir), ExpandKind::Folders) + ctx.Setting(key::AutoAddDirectory);
}

void InitTargetDir(PageContext& ctx) { ctx.ChooseDestination(DefaultDestination(ctx)); }

TDirectoryPage::TDirectoryPage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox4", pictures::DirectorySetting)),
      frame(sheet.Add<TGroupBox>("GroupBox1")),
      explanation(design::AddLabel(frame, "Label1", 12, 16, 450, 28)),
      pathEdit(frame.Add<TEdit>("Edit1")),
      spaceText(design::AddLabel(frame, "Label6", 12, 74, 240, 70)),
      changeButton(design::AddButton(frame, "Button4", 376, 80, 97, design::kChange)),
      resetButton(design::AddButton(frame, "Button10", 264, 80, 99, design::kDefaults)),
      nextButton(design::RowButton(sheet, "Button2", design::kRightX, design::kNext)),
      backButton(design::RowButton(sheet, "Button3", design::kLeftX, design::kBack)),
      ctx_(ctx) {
  // The frame sits at (8, 104): the change and reset buttons land at y 184 of the page.
  frame.SetBounds(8, 104, 482, 148);
  pathEdit.SetBounds(12, 46, 458, 21);
  pathEdit.SetFont({kFixedFace, 12, kShiftJisCharset});
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  pathEdit.OnChange = [this](TControl& s) { PathEditChange(s); };
  changeButton.OnClick = [this](TControl& s) { ChangeClick(s); };
  resetButton.OnClick = [this](TControl& s) { ResetClick(s); };
  nextButton.OnClick = [this](TControl& s) { NextClick(s); };
  backButton.OnClick = [this](TControl&) { GoBackAfterMediumCheck(ctx_); };
}

void TDirectoryPage::PageShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  nextButton.SetCaption(ctx_.Setting(key::NextButton));
  backButton.SetCaption(ctx_.Setting(key::PreviousButton));
  changeButton.SetCaption(ctx_.Setting(key::ChangeButton));
  resetButton.SetCaption(ctx_.Setting(key::ResetButton));
  frame.SetCaption(ctx_.Expand(ctx_.Setting(key::DirectorySetting), ExpandKind::Common));
  explanation.SetCaption(ctx_.Expand(ctx_.Setting(key::DirectorySettingText), ExpandKind::Common));
  // Only an empty choice is replaced, so a folder chosen earlier survives a return to the page.
  if (ctx_.Choices().TargetDir.empty()) ctx_.ChooseDestination(DefaultDestination(ctx_));
  pathEdit.SetText(ctx_.Choices().TargetDir);
  PathEditChange(pathEdit);  // an unchanged text raises no change
  ctx_.ShowPictures(pictures::DirectorySetting, pictureBox);
}

void TDirectoryPage::PathEditChange(TControl&) {
  // Every edit updates the choice, so the free-space placeholders read the path as it is typed,
  // not only after Next.
  ctx_.ChooseDestination(pathEdit.Text());
  // The space text is expanded with the free-space placeholders against the destination just
  // chosen.
  spaceText.SetCaption(ctx_.Expand(ctx_.Setting(key::DirectorySettingSpaceText), ExpandKind::FreeSpace));
}

void TDirectoryPage::ChangeClick(TControl&) {
  // The dialog's title, button captions and selection error all come from the settings.
  const TDirectoryDialogTexts texts{ctx_.Setting(key::DirectoryDialogTitle), ctx_.Setting(key::DirectoryDialogOpen),
                                    ctx_.Setting(key::DirectoryDialogCancel), ctx_.Setting(key::DirectoryDialogSelectError)};
  // The dialog gets the edit's current text and AutoAddDirectory to find its start folder. A
  // chosen folder gets a backslash and AutoAddDirectory appended, and the joined path goes through
  // CollapseDoubleBackslash, because a folder that already ends in a backslash would otherwise
  // give two in a row.
  const std::optional<std::string> chosen =
      ShowDirectoryDialog(&ctx_.Window(), texts, DialogStartFolder(pathEdit.Text(), ctx_.Setting(key::AutoAddDirectory)));
  // Cancelling leaves the edit line and the chosen destination as they are.
  if (chosen) pathEdit.SetText(CollapseDoubleBackslash(*chosen + "\\" + ctx_.Setting(key::AutoAddDirectory)));
}

void TDirectoryPage::ResetClick(TControl&) {
  // Only a confirmed reset replaces the text, and the new text then flows through PathEditChange
  // like a typed one.
  if (ctx_.Prompts().Confirm(question::kResetDestination)) {
    pathEdit.SetText(DefaultDestination(ctx_));
  }
}

void TDirectoryPage::NextClick(TControl&) {
  // The medium is awaited first. A true result from CheckDestination then stops the move, and the
  // page stays as it is.
  if (!WaitForMedium(ctx_)) return;
  if (CheckDestination(ctx_, ctx_.Prompts())) return;
  ctx_.Move(TMove::Next);
}
