// A paint box: a rectangle the program draws itself, through a 32-bit canvas that holds the
// box's picture in memory. Drawing on the canvas outside OnPaint (as the page pictures do from the
// timer) shows on the next repaint, which Invalidate asks for.
#pragma once

#include "forms/Canvas.h"
#include "forms/Control.h"

class TPaintBox : public TControl {
 public:
  TPaintBox(TControl* parent, std::string name) : TControl(ControlKind::PaintBox, parent, std::move(name)) {}
  // The canvas over the box's picture, sized to the box in device pixels (white when it first
  // takes a size).
  TCanvas32& Canvas();
  // The box's size in device pixels: its size at the display scale of the window it is shown in,
  // which the backend reports; the design size until it does.
  int PixelWidth() const { return pixelWidth_ < 0 ? Width() : pixelWidth_; }
  int PixelHeight() const { return pixelHeight_ < 0 ? Height() : pixelHeight_; }
  // For backends: the box's window now has this size; asks for a repaint when it changed.
  void PixelSizeFromBackend(int width, int height);
  const TBitmap32& Picture() const { return picture_; }
  TNotifyEvent OnPaint;
  // Asks the backend to show the picture again.
  void Invalidate() { Changed(Prop::Repaint); }
  // For backends: the box must be drawn; runs OnPaint on the canvas. The backend then shows
  // Picture().
  void PaintFromBackend();

 private:
  TBitmap32 picture_;
  int pixelWidth_ = -1, pixelHeight_ = -1;
  TCanvas32 canvas_{picture_};
};
