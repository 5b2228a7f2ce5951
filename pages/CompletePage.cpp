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

void TCompletePage::PageShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  ctx_.ShowPictures(pictures::Complete, pictureBox);
  closingText.SetCaption(ctx_.Setting(key::CompleteText));
  exitButton.SetCaption(ctx_.Setting(key::ExitButton));
  // The offer is made only on systems before major version 6.
  const bool offer = !ctx_.Setting(key::CompleteLunch).empty() && !ctx_.State.IsVistaOrLater;
  launchText.SetCaption(offer ? ctx_.Setting(key::CompleteLunchText) : "");
  launchButton.SetCaption(offer ? ctx_.Setting(key::CompleteLunchButton) : "");
  launchButton.SetVisible(offer);
}

void TCompletePage::LaunchClick(TControl&) {
  if (!WaitForMedium(ctx_)) return;
  const std::string root = ctx_.Session().ProductFolder();
  const std::string command = ReplaceAllNoCase(ctx_.Setting(key::CompleteLunch), "%%%dir", WithoutTrailingBackslash(root));
  if (!Platform().FileExists(command)) return;
  Platform().ShellOpen(command, "", FolderPart(command), showcmd::Show);
  Platform().Sleep(1000);
  ctx_.CloseQuietly();
}
