// A 32-bit bitmap in memory and the few drawing operations the pages need on it. Pixels are
// 0x00RRGGBB (TColor), rows top-down; every operation clips to the bitmap, so nothing is ever
// written or read outside it.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/Types.h"

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int width, int height, TColor fill = kBlack);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes; the pixels of the new size are all fill.
  void SetSize(int width, int height, TColor fill = kBlack);
  std::uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, std::uint32_t p) { pixels_[Index(x, y)] = p; }
  const std::uint32_t* Row(int y) const { return pixels_.data() + Index(0, y); }
  std::uint32_t* Row(int y) { return pixels_.data() + Index(0, y); }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// The picture resampled to width x height with a smooth filter: each target pixel averages the
// source pixels its area covers when shrinking, and interpolates between the nearest four when
// growing. The same size gives an exact copy.
TBitmap32 ScaledSmooth(const TBitmap32& source, int width, int height);
// The top left partWidth x partHeight pixels (at most width x height) of a picture of sourceWidth x
// sourceHeight resampled as ScaledSmooth does to width x height, computed for those pixels only.
// source holds the picture's top left part (DecodeBmpPart); a pixel past it reads as the nearest
// one it holds, so the result equals ScaledSmooth's wherever source holds what the part reads.
TBitmap32 ScaledSmoothPart(const TBitmap32& source, int sourceWidth, int sourceHeight, int width, int height,
                           int partWidth, int partHeight);

// Drawing onto a bitmap. Rectangles are half-open: right and bottom are not drawn.
class TCanvas32 {
 public:
  explicit TCanvas32(TBitmap32& target) : target_(target) {}
  TBitmap32& Bitmap() { return target_; }
  void FillRect(const TRect& r, TColor c);
  // A one-pixel frame along the inside of r.
  void FrameRect(const TRect& r, TColor c);
  // Copies source with its top left at (x, y).
  void Draw(int x, int y, const TBitmap32& source);

 private:
  TBitmap32& target_;
};
