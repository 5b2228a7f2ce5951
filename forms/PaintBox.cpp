/*
 * A paint box whose canvas draws into an in-memory picture, resized to the box's device-pixel size
 * whenever the canvas is asked for, and repainted through its OnPaint handler.
 */
#include "forms/PaintBox.h"

TCanvas32& TPaintBox::Canvas() {
  // Any change of either pixel dimension replaces the picture with a fresh white one, so earlier
  // drawing is lost on resize.
  if (picture_.Width() != PixelWidth() || picture_.Height() != PixelHeight())
    picture_.SetSize(PixelWidth(), PixelHeight(), kWhite);
  return canvas_;
}

void TPaintBox::PaintFromBackend() {
  // Called for its resize, so OnPaint always draws on a picture that matches the current pixel
  // size.
  Canvas();
  if (OnPaint) OnPaint(*this);
}

void TPaintBox::PixelSizeFromBackend(int width, int height) {
  // An unchanged size asks for no repaint.
  if (width == pixelWidth_ && height == pixelHeight_) return;
  pixelWidth_ = width;
  pixelHeight_ = height;
  Invalidate();
}
