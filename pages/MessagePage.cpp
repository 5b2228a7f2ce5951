/*
 * Makes a message page's controls from its row and fills them from the settings when the sheet is
 * shown. Each button is made from its row entry, and the one at the right edge becomes the
 * default. Show sets the captions and the expanded text, calls the row's adjust hook, and shows
 * the pictures last.
 */
#include "pages/MessagePage.h"

#include <optional>

#include "pages/PageDesign.h"

TMessagePage::TMessagePage(PageContext& ctx, TTabSheet& sheet, const TMessagePageRow& row)
    : pictureBox(design::PictureBox(ctx, sheet, row.boxName, *row.pictures)),
      text(design::AddLabel(sheet, row.labelName, 16, 112, 460, 136)),
      ctx_(ctx),
      row_(row) {
  // Only the first buttonCount entries are made, and the remaining slot of buttons_ stays null.
  for (int i = 0; i < row.buttonCount; ++i) {
    const TMessageButton& b = row.buttons[i];
    buttons_[i] = &design::AddButton(sheet, b.name, b.left, b.top, 99, b.designCaption);
    buttons_[i]->SetDefault(b.left == design::kRightX);
  }
  sheet.OnShow = [this](TControl&) { Show(); };
}

void TMessagePage::Show() {
  std::optional<TTimerPause> pause;
  if (row_.timer == TStepTimer::PausedWhileSettingUp) pause.emplace(ctx_.StepTimer());
  for (int i = 0; i < row_.buttonCount; ++i) buttons_[i]->SetCaption(ctx_.Setting(row_.buttons[i].captionKey));
  text.SetCaption(ctx_.Expand(ctx_.Setting(row_.textKey), row_.expansion));
  if (row_.adjust) row_.adjust(ctx_, *this);
  ctx_.ShowPictures(*row_.pictures, pictureBox);
}
