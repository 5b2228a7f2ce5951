#include "forms/PaintBox.h"

TCanvas32& TPaintBox::Canvas() {
  if (picture_.Width() != Width() || picture_.Height() != Height()) picture_.SetSize(Width(), Height(), kWhite);
  return canvas_;
}

void TPaintBox::PaintFromBackend() {
  Canvas();
  if (OnPaint) OnPaint(*this);
}
