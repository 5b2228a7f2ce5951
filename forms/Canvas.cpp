#include "forms/Canvas.h"

#include <algorithm>

TBitmap32::TBitmap32(int width, int height, TColor fill) { SetSize(width, height, fill); }

void TBitmap32::SetSize(int width, int height, TColor fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

namespace {
TRect Clip(const TRect& r, const TBitmap32& b) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, b.Width()), std::min(r.bottom, b.Height())};
}
}  // namespace

void TCanvas32::FillRect(const TRect& r, TColor c) {
  const TRect k = Clip(r, target_);
  for (int y = k.top; y < k.bottom; ++y)
    for (int x = k.left; x < k.right; ++x) target_.SetPixel(x, y, c);
}

void TCanvas32::FrameRect(const TRect& r, TColor c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillRect({r.left, r.top, r.right, r.top + 1}, c);
  FillRect({r.left, r.bottom - 1, r.right, r.bottom}, c);
  FillRect({r.left, r.top, r.left + 1, r.bottom}, c);
  FillRect({r.right - 1, r.top, r.right, r.bottom}, c);
}

void TCanvas32::Draw(int x, int y, const TBitmap32& source) {
  const TRect k = Clip({x, y, x + source.Width(), y + source.Height()}, target_);
  for (int ty = k.top; ty < k.bottom; ++ty)
    std::copy(source.Row(ty - y) + (k.left - x), source.Row(ty - y) + (k.right - x), target_.Row(ty) + k.left);
}
