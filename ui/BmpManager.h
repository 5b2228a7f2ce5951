// The pictures at the top of every wizard page: one picture, or a sequence that changes after a
// set time with a one-second cross-fade, or (on the progress pages) follows the percentage.
//
// Call sequence: a page's show handler calls LoadPictures (the page's picture list and folder),
// SetPaintBox and SetInterval; the main form's 50 ms timer calls Advance (elapsed ms, at most
// 200) and then Paint while the window is active; a progress page whose interval is 0 calls
// SelectFrame (percent * FrameCount / 101) after each progress update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "forms/BmpDecoder.h"
#include "forms/Canvas.h"

class TPaintBox;

// A picture file that was found but cannot be read as a BMP file. The message names the file
// and the reason: "Data\Install\Top1.bmp: unsupported compression 4".
class EBmpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Mixes two pixels byte by byte (all four bytes alike): (p * (255 - a) + q * a) / 255, so a = 0
// gives p and a = 255 gives q. Values of a above 255 count as 255.
std::uint32_t BlendPixel(std::uint32_t p, std::uint32_t q, std::uint32_t a);

class TBmpmanager {
 public:
  // Fetches a file by its Data\-relative name ("Data\Install\Top1.bmp"); null when there is none.
  using TLoader = std::function<std::unique_ptr<TMemoryStream>(const std::string& name)>;

  explicit TBmpmanager(TLoader loader = nullptr) : loader_(std::move(loader)) {}
  TBmpmanager(const TBmpmanager&) = delete;
  TBmpmanager& operator=(const TBmpmanager&) = delete;

  // Frees the pictures and the work bitmap and forgets the paint box; the fade, the interval and
  // the time shown stay.
  void Clear();
  // Replaces the pictures with those of the comma-separated list (names without ".bmp", split by
  // SplitFields: a blank after a comma belongs to the next name), read through the loader from
  // folder + name + ".bmp". Missing files are skipped. A file that cannot be decoded throws
  // EBmpError: the pictures before it in the list stay loaded and usable, the rest are not read.
  // The time shown is not reset, so a new page's first picture stays for the rest of the interval
  // that ran on the previous page. With box, the pictures are for that box (as SetPaintBox) and
  // each is kept only as far as the box shows it (its design size and a few pixels the smooth
  // filter reads): a large picture costs the memory of the box, not its own; what is shown is
  // the same. Without a box they are kept whole.
  void LoadPictures(const std::string& list, const std::string& folder, TPaintBox* box = nullptr);
  void SetPaintBox(TPaintBox* box) { targetBox_ = box; }
  // Milliseconds a picture stays; 0 or less: pictures change only through SelectFrame.
  void SetInterval(std::int32_t ms) { interval_ = ms; }
  std::int32_t GetInterval() const { return interval_; }
  // Starts a cross-fade to picture index modulo FrameCount (a negative index counts from the
  // end); nothing when index is the current picture or when no picture is loaded.
  void SelectFrame(std::int32_t index);
  // Moves the fade and the time shown on by elapsed ms (negative counts as 0); with an interval,
  // changes to the next picture (the first after the last) once the time shown exceeds it.
  void Advance(std::int32_t elapsed);
  // Draws the current state on the paint box (nothing without one) and asks for a repaint.
  // Without pictures: white with a black border. A picture smaller than the first one is shown
  // at the top left on white; a larger one is cut to the first one's size. On a box shown at
  // another display scale, the pictures are drawn at that scale: they are resampled smoothly
  // once for each scale (not for each paint), as far as the box shows them, and the cross-fade
  // mixes the resampled ones.
  void Paint();

  std::int32_t FrameCount() const { return frameCount_; }
  // The pictures as loaded: whole, or the part the box given to LoadPictures shows.
  const std::vector<TBitmap32>& Frames() const { return frames_; }
  // Each picture's whole size, as its file gives it.
  const std::vector<TBmpSize>& FrameSizes() const { return sizes_; }
  std::int32_t PreviousFrame() const { return previousFrame_; }
  std::int32_t CurrentFrame() const { return currentFrame_; }
  // Milliseconds of cross-fade still to run, 0..1000.
  std::int32_t FadeRemaining() const { return fadeRemaining_; }
  // The work bitmap, the size of the first picture as shown; null without pictures.
  const TBitmap32* Composite() const { return composite_.get(); }
  // The pictures as the box shows them: Frames() at the box's display scale, each cut to the box.
  const std::vector<TBitmap32>& ShownFrames() const { return scaled_.empty() ? frames_ : scaled_; }
  std::int32_t FrameTime() const { return frameTime_; }
  TPaintBox* TargetBox() const { return targetBox_; }
  const std::string& Folder() const { return folder_; }

 private:
  void MakeComposite();
  // Resamples the pictures when the target box's scale differs from the one they were made for.
  void FollowScale();
  void Blend(const TBitmap32& current, const TBitmap32& previous, std::uint32_t a);

  std::int32_t frameCount_ = 0;  // always frames_.size()
  std::vector<TBitmap32> frames_;
  std::vector<TBmpSize> sizes_;    // the whole size of each picture in frames_
  std::vector<TBitmap32> scaled_;  // empty at the design scale
  TRect scaledFor_;                // the box's design size (left, top) and device size (right, bottom)
  std::int32_t previousFrame_ = 0;  // both indices lie inside frames_ whenever it has pictures
  std::int32_t currentFrame_ = 0;
  std::int32_t fadeRemaining_ = 0;
  std::unique_ptr<TBitmap32> composite_;
  std::int32_t interval_ = 0;
  std::int32_t frameTime_ = 0;
  TPaintBox* targetBox_ = nullptr;  // not owned
  TLoader loader_;
  std::string folder_;
};
