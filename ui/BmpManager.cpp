#include "ui/BmpManager.h"

#include <algorithm>
#include <climits>

#include "common/FieldSplitter.h"
#include "forms/BmpDecoder.h"
#include "forms/PaintBox.h"

namespace {

constexpr std::int32_t kFadeMs = 1000;
// Design pixels kept past the box's edge: the smooth filter reads a little beyond the last pixel
// it makes (about one pixel per factor of shrinking), so that what the box shows is the same as
// from the whole picture.
constexpr std::int32_t kFilterMargin = 8;

}  // namespace

std::uint32_t BlendPixel(std::uint32_t p, std::uint32_t q, std::uint32_t a) {
  a = std::min<std::uint32_t>(a, 255);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t pb = (p >> shift) & 0xFF, qb = (q >> shift) & 0xFF;
    result |= (((pb * (255 - a) + qb * a) / 255) & 0xFF) << shift;
  }
  return result;
}

void TBmpmanager::Clear() {
  frames_.clear();
  sizes_.clear();
  scaled_.clear();
  scaledFor_ = {};
  frameCount_ = 0;
  composite_.reset();
  targetBox_ = nullptr;
  previousFrame_ = currentFrame_ = 0;
}

void TBmpmanager::MakeComposite() {
  const std::vector<TBitmap32>& shown = ShownFrames();
  if (!shown.empty()) composite_ = std::make_unique<TBitmap32>(shown[0].Width(), shown[0].Height(), kWhite);
}

void TBmpmanager::FollowScale() {
  const TRect scale{targetBox_->Width(), targetBox_->Height(), targetBox_->PixelWidth(), targetBox_->PixelHeight()};
  if (scale == scaledFor_) return;
  scaledFor_ = scale;
  scaled_.clear();
  const bool design = scale.left == scale.right && scale.top == scale.bottom;
  if (!design && scale.left > 0 && scale.top > 0) {
    // Each picture keeps its own size relative to the box: scaled by the box's factor, rounded.
    const auto at = [](int v, int device, int designSize) {
      return static_cast<int>((static_cast<std::int64_t>(v) * device + designSize / 2) / designSize);
    };
    // Only the part the box shows is made: the rest would never be seen.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const TBmpSize& full = sizes_[i];
      scaled_.push_back(ScaledSmoothPart(frames_[i], full.width, full.height, at(full.width, scale.right, scale.left),
                                         at(full.height, scale.bottom, scale.top), scale.right, scale.bottom));
    }
  }
  MakeComposite();
}

void TBmpmanager::LoadPictures(const std::string& list, const std::string& folder, TPaintBox* box) {
  Clear();
  folder_ = folder;
  targetBox_ = box;
  // With the box known, each picture is kept only as far as the box can show it.
  const std::int32_t keepWidth = box ? box->Width() + kFilterMargin : kBmpMaxSide;
  const std::int32_t keepHeight = box ? box->Height() + kFilterMargin : kBmpMaxSide;
  // Whatever stops the list (a picture that does not decode, a file that cannot be read), the
  // pictures loaded so far get their work bitmap, so that painting them stays safe.
  try {
    for (const std::string& name : SplitFields(",", list)) {
      const std::string file = folder_ + name + ".bmp";
      const std::unique_ptr<TMemoryStream> stream = loader_ ? loader_(file) : nullptr;
      if (!stream) continue;
      const std::size_t start = static_cast<std::size_t>(std::clamp<std::int64_t>(stream->Position(), 0, stream->Size()));
      TBitmap32 picture;
      TBmpSize full;
      std::string reason;
      if (!DecodeBmpPart(stream->Memory() + start, stream->Bytes().size() - start, keepWidth, keepHeight, picture, full,
                         reason)) {
        throw EBmpError(file + ": " + reason);
      }
      frames_.push_back(std::move(picture));
      sizes_.push_back(full);
      frameCount_ = static_cast<std::int32_t>(frames_.size());
    }
  } catch (...) {
    MakeComposite();
    throw;
  }
  MakeComposite();
}

void TBmpmanager::SelectFrame(std::int32_t index) {
  if (index == currentFrame_ || frameCount_ <= 0) return;
  previousFrame_ = currentFrame_;
  currentFrame_ = index % frameCount_;
  if (currentFrame_ < 0) currentFrame_ += frameCount_;
  fadeRemaining_ = kFadeMs;
  frameTime_ = 0;
}

void TBmpmanager::Advance(std::int32_t elapsed) {
  elapsed = std::max(elapsed, 0);
  if (previousFrame_ == currentFrame_) fadeRemaining_ = 0;
  fadeRemaining_ = std::max(fadeRemaining_ - elapsed, 0);
  // Without an interval the time shown only grows; it stops at the largest value instead of
  // wrapping after 24 days.
  frameTime_ = elapsed > INT32_MAX - frameTime_ ? INT32_MAX : frameTime_ + elapsed;
  if (interval_ > 0 && frameTime_ > interval_) SelectFrame((currentFrame_ + 1) % std::max(frameCount_, 1));
}

// Pixels outside a picture (one smaller than the first) read as white, the colour of an empty
// area, so that no picture is ever read outside its own size.
void TBmpmanager::Blend(const TBitmap32& current, const TBitmap32& previous, std::uint32_t a) {
  TBitmap32& target = *composite_;
  for (int y = 0; y < target.Height(); ++y) {
    std::uint32_t* out = target.Row(y);
    const std::uint32_t* p = y < current.Height() ? current.Row(y) : nullptr;
    const std::uint32_t* q = y < previous.Height() ? previous.Row(y) : nullptr;
    const int pw = p ? current.Width() : 0, qw = q ? previous.Width() : 0;
    for (int x = 0; x < target.Width(); ++x) {
      out[x] = BlendPixel(x < pw ? p[x] : kWhite, x < qw ? q[x] : kWhite, a);
    }
  }
}

void TBmpmanager::Paint() {
  if (!targetBox_) return;
  TCanvas32& canvas = targetBox_->Canvas();
  const int w = canvas.Bitmap().Width(), h = canvas.Bitmap().Height();
  // The border is one design pixel wide, at least one device pixel.
  const int line = targetBox_->Width() > 0 ? std::max(1, (w + targetBox_->Width() / 2) / targetBox_->Width()) : 1;
  const auto frameBorder = [&](TCanvas32& c) {
    for (int i = 0; i < line; ++i) c.FrameRect({i, i, w - i, h - i}, kBlack);
  };
  const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(fadeRemaining_, 0, kFadeMs)) * 255 / kFadeMs;
  if (frames_.empty() || !composite_) {
    canvas.FillRect({0, 0, w, h}, kWhite);
    frameBorder(canvas);
    targetBox_->Invalidate();
    return;
  }
  FollowScale();
  const std::vector<TBitmap32>& shown = ShownFrames();
  const TBitmap32& current = shown[static_cast<std::size_t>(currentFrame_)];
  TCanvas32 work(*composite_);
  if (a == 0) {
    if (current.Width() < composite_->Width() || current.Height() < composite_->Height()) {
      work.FillRect({0, 0, composite_->Width(), composite_->Height()}, kWhite);
    }
    work.Draw(0, 0, current);
  } else {
    Blend(current, shown[static_cast<std::size_t>(previousFrame_)], a);
  }
  frameBorder(work);
  canvas.Draw(0, 0, *composite_);
  targetBox_->Invalidate();
}
