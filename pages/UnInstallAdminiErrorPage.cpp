/*
 * The page is a TMessagePage built from kRow, with exit as its one button; the class itself adds
 * only the separator line and the exit handler.
 */
#include "pages/UnInstallAdminiErrorPage.h"

#include "pages/PageDesign.h"

namespace {
// Paused as on the installer's administrator page: both wait for the user alone.
constexpr TMessagePageRow kRow{"PaintBox10", &pictures::UnInstTryAdmini, "Label13", key::UnInstTryAdminiText,
                               ExpandKind::Common, TStepTimer::PausedWhileSettingUp, 1,
                               {{"Button20", design::kRightX, design::kExit, key::ExitButton, design::kRowY}}};
}  // namespace

TUnInstallAdminiErrorPage::TUnInstallAdminiErrorPage(PageContext& ctx, TTabSheet& sheet)
    : message_(ctx, sheet, kRow),
      sheet(sheet),
      pictureBox(message_.pictureBox),
      text(message_.text),
      exitButton(message_.Button(0)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  // Exit closes at once, with no medium check, unlike ExitAfterMediumCheck.
  exitButton.OnClick = [this](TControl&) { ctx_.CloseQuietly(); };
}
