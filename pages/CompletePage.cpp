/*
 * Builds the completion page and fills it on every show. The closing text comes from the settings,
 * with a restart sentence added when the run's exit code asks for a restart. The launch offer is
 * either filled or blanked. The launch button expands the settings' command against the product
 * folder, opens it, and then closes the wizard quietly.
 */
#include "pages/CompletePage.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "wizard/InstallSession.h"
#include "forms/StdCtrls.h"
#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "platform/Platform.h"
#include "wizard/MediumPrompts.h"

TCompletePage::TCompletePage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox7", pictures::Complete)),
      closingText(design::AddLabel(sheet, "Label9", 16, 112, 460, 100)),
      launchText(design::AddLabel(sheet, "Label10", 16, 226, 360, 26)),
      launchButton(design::AddButton(sheet, "Button14", design::kRightX, 224, 97, design::kLaunch)),
      exitButton(design::RowButton(sheet, "Button13", design::kRightX, design::kExit)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  launchButton.OnClick = [this](TControl& s) { LaunchClick(s); };
  exitButton.OnClick = [this](TControl&) { ExitAfterMediumCheck(ctx_); };
}

namespace {
// "インストールを完了するには、コンピュータを再起動してください。"
const char kRestartNeededText[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xf0\x8a\xae\x97\xb9\x82\xb7\x82\xe9\x82\xc9"
    "\x82\xcd\x81\x41\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5b\x83\x5e\x82\xf0\x8d\xc4\x8b\x4e\x93\xae"
    "\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
}  // namespace

void TCompletePage::PageShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  ctx_.ShowPictures(pictures::Complete, pictureBox);
  std::string closing = ctx_.Setting(key::CompleteText);
  if (ctx_.State.ExitCode == exitcode::kRestartNeeded) {
    // Files in use take their new bytes only at the next start: the user must know.
    const std::string restart = ctx_.Setting(key::CompleteRestartText);
    // The restart text goes on a new line only when a closing text exists. An empty
    // CompleteRestartText falls back to the built-in sentence, so closing "Done" with no restart
    // setting gives "Done", a line break, then that sentence.
    closing += std::string(closing.empty() ? "" : "\n") + (restart.empty() ? kRestartNeededText : restart);
  }
  closingText.SetCaption(closing);
  exitButton.SetCaption(ctx_.Setting(key::ExitButton));
  // The offer is made only on systems before major version 6.
  const bool offer = !ctx_.Setting(key::CompleteLunch).empty() && !ctx_.State.IsVistaOrLater;
  // Without the offer both captions are emptied and the button is hidden, so an offer from an
  // earlier show does not stay behind.
  launchText.SetCaption(offer ? ctx_.Setting(key::CompleteLunchText) : "");
  launchButton.SetCaption(offer ? ctx_.Setting(key::CompleteLunchButton) : "");
  launchButton.SetVisible(offer);
}

void TCompletePage::LaunchClick(TControl&) {
  // While the medium is not available nothing is launched and the page stays as it is.
  if (!WaitForMedium(ctx_)) return;
  const std::string root = ctx_.Session().ProductFolder();
  // "%%%dir" is matched without regard to case and replaced by the product folder without its
  // trailing backslash. For example, "%%%DIR\app.exe" with folder "C:\P\" becomes "C:\P\app.exe".
  const std::string command = ReplaceAllNoCase(ctx_.Setting(key::CompleteLunch), "%%%dir", WithoutTrailingBackslash(root));
  // A command that is not an existing file is dropped without a message, and the wizard stays
  // open.
  if (!Platform().FileExists(command)) return;
  // The program is started with its own folder as the working folder.
  Platform().ShellOpen(command, "", FolderPart(command), showcmd::Show);
  Platform().Sleep(1000);
  ctx_.CloseQuietly();
}
