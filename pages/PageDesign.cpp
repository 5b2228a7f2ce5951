/*
 * Each helper adds a named child to the page with Add, gives it its fixed design bounds and
 * returns the reference, so page constructors can bind their members directly in their initializer
 * lists.
 */
#include "pages/PageDesign.h"

#include <string>

namespace design {

TButton& AddButton(TControl& page, const char* name, int left, int top, int width, const char* caption) {
  TButton& b = page.Add<TButton>(name);
  b.SetBounds(left, top, width, 25);
  b.SetCaption(caption);
  return b;
}

TButton& RowButton(TControl& page, const char* name, int left, const char* caption) {
  // Every row button is 99 wide, 25 high (from AddButton) and sits at kRowY.
  TButton& b = AddButton(page, name, left, kRowY, 99, caption);
  // The right-hand button of the row leads on: Enter presses it.
  b.SetDefault(left == kRightX);
  return b;
}

TPaintBox& PictureBox(PageContext& ctx, TControl& page, const char* name, const TPictureRow& pictures) {
  TPaintBox& box = page.Add<TPaintBox>(name);
  box.SetBounds(0, 0, kPictureBoxWidth, pictures.boxHeight);
  // The handler keeps ctx by reference, so the context must outlive the box.
  box.OnPaint = [&ctx](TControl&) { ctx.PaintPictures(); };
  return box;
}

void SeparatorLine(TTabSheet& sheet) {
  // A sheet at PageIndex 2 gets the line "Bevel3".
  TBevel& line = sheet.Add<TBevel>("Bevel" + std::to_string(sheet.PageIndex() + 1));
  line.SetBounds(0, 256, 489, 9);
  line.SetShape(TBevelShape::TopLine);
}

TLabel& AddLabel(TControl& parent, const char* name, int left, int top, int width, int height) {
  TLabel& label = parent.Add<TLabel>(name);
  label.SetBounds(left, top, width, height);
  label.SetWordWrap(true);
  return label;
}

TLabel& ActivityLabel(TControl& page, const char* name) {
  TLabel& label = AddLabel(page, name, 8, 214, 420, 16);
  // AddLabel turns wrapping on; this label turns it off again to stay on one line.
  label.SetWordWrap(false);
  return label;
}

TLabel& PercentLabel(TControl& page, const char* name) {
  // Left 432 with width 52 ends at 484, the same right edge as the bar (8 + 476).
  TLabel& label = AddLabel(page, name, 432, 214, 52, 16);
  label.SetWordWrap(false);
  label.SetAlignment(TAlignment::Right);
  return label;
}

TProgressBar& ProgressBar(TControl& page, const char* name) {
  TProgressBar& bar = page.Add<TProgressBar>(name);
  bar.SetBounds(8, 232, 476, 18);
  return bar;
}

}  // namespace design
