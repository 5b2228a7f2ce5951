/*
 * Builds the administrator page from one message row with a single exit button on the right, which
 * therefore becomes the default. The step timer is paused while the page fills itself.
 */
#include "pages/AdminiErrorPage.h"

#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"

namespace {
constexpr TMessagePageRow kRow{"PaintBox5", &pictures::TryAdmini, "Label2", key::TryAdminiText, ExpandKind::Common,
                               TStepTimer::PausedWhileSettingUp, 1,
                               {{"Button5", design::kRightX, design::kExit, key::ExitButton, design::kRowY}}};
}  // namespace

TAdminiErrorPage::TAdminiErrorPage(PageContext& ctx, TTabSheet& sheet)
    : message_(ctx, sheet, kRow),
      sheet(sheet),
      pictureBox(message_.pictureBox),
      text(message_.text),
      exitButton(message_.Button(0)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  // Exiting goes through the medium check first, like the other pages' exit buttons.
  exitButton.OnClick = [this](TControl&) { ExitAfterMediumCheck(ctx_); };
}
