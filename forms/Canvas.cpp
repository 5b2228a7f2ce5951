#include "forms/Canvas.h"

#include <algorithm>
#include <vector>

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

namespace {

// For one axis: which source pixels make up each target pixel, and with what weight.
struct TTap {
  int index;
  float weight;
};

// The taps of the first count target pixels of to.
std::vector<std::vector<TTap>> AxisTaps(int from, int to, int count) {
  std::vector<std::vector<TTap>> taps(static_cast<std::size_t>(count));
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < count; ++i) {
    auto& t = taps[static_cast<std::size_t>(i)];
    if (to >= from) {
      // Growing: linear between the two source pixels around the target pixel's centre.
      const double c = std::clamp((i + 0.5) * ratio - 0.5, 0.0, static_cast<double>(from - 1));
      const int j = static_cast<int>(c);
      const float f = static_cast<float>(c - j);
      t.push_back({j, 1.0f - f});
      if (f > 0 && j + 1 < from) t.push_back({j + 1, f});
    } else {
      // Shrinking: the share of each source pixel inside the target pixel's span.
      const double a = i * ratio, b = (i + 1) * ratio;
      for (int j = static_cast<int>(a); j < from && j < b; ++j) {
        const double w = std::min<double>(b, j + 1) - std::max<double>(a, j);
        if (w > 0) t.push_back({j, static_cast<float>(w / ratio)});
      }
    }
  }
  return taps;
}

}  // namespace

TBitmap32 ScaledSmooth(const TBitmap32& source, int width, int height) {
  return ScaledSmoothPart(source, source.Width(), source.Height(), width, height, width, height);
}

TBitmap32 ScaledSmoothPart(const TBitmap32& source, int sourceWidth, int sourceHeight, int width, int height,
                           int partWidth, int partHeight) {
  width = std::max(0, width);
  height = std::max(0, height);
  partWidth = std::clamp(partWidth, 0, width);
  partHeight = std::clamp(partHeight, 0, height);
  TBitmap32 out(partWidth, partHeight, kWhite);
  if (width == sourceWidth && height == sourceHeight) {
    TCanvas32(out).Draw(0, 0, source);  // a copy of what is kept, white beyond it
    return out;
  }
  if (source.Width() == 0 || source.Height() == 0 || partWidth == 0 || partHeight == 0 || sourceWidth <= 0 ||
      sourceHeight <= 0) {
    return out;
  }
  const auto xs = AxisTaps(sourceWidth, width, partWidth);
  const auto ys = AxisTaps(sourceHeight, height, partHeight);
  // A tap past the kept part reads its last kept pixel (none does when the part holds them all).
  const int lastX = source.Width() - 1, lastY = source.Height() - 1;
  int rowsUsed = 0;  // the source rows the part reads: those of the last target row's taps
  for (const TTap& t : ys.back()) rowsUsed = std::max(rowsUsed, t.index + 1);
  // Rows first into a float buffer (three channels), then columns.
  std::vector<float> rows(static_cast<std::size_t>(rowsUsed) * partWidth * 3);
  for (int y = 0; y < rowsUsed; ++y) {
    const std::uint32_t* in = source.Row(std::min(y, lastY));
    float* o = rows.data() + static_cast<std::size_t>(y) * partWidth * 3;
    for (int x = 0; x < partWidth; ++x) {
      float r = 0, g = 0, b = 0;
      for (const TTap& t : xs[static_cast<std::size_t>(x)]) {
        const std::uint32_t p = in[std::min(t.index, lastX)];
        r += t.weight * ((p >> 16) & 0xFF);
        g += t.weight * ((p >> 8) & 0xFF);
        b += t.weight * (p & 0xFF);
      }
      o[x * 3] = r;
      o[x * 3 + 1] = g;
      o[x * 3 + 2] = b;
    }
  }
  const auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
  for (int y = 0; y < partHeight; ++y) {
    std::uint32_t* o = out.Row(y);
    for (int x = 0; x < partWidth; ++x) {
      float r = 0, g = 0, b = 0;
      for (const TTap& t : ys[static_cast<std::size_t>(y)]) {
        const float* in = rows.data() + (static_cast<std::size_t>(t.index) * partWidth + x) * 3;
        r += t.weight * in[0];
        g += t.weight * in[1];
        b += t.weight * in[2];
      }
      o[x] = (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
  }
  return out;
}
