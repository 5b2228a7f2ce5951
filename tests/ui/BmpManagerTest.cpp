// The page pictures: loading a list, the timed cycle with its cross-fade, pictures chosen by
// progress, and what lands in the paint box.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/PaintBox.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "tests/BmpWriter.h"
#include "ui/BmpManager.h"

namespace {

// A picture whose every pixel tells its position: base + 0x10 * x + y.
TBitmap32 Picture(int width, int height, std::uint32_t base) {
  // Each row runs left to right. With base 0x100000 the pixel at (2, 1) is 0x100021, so any shift
  // or cut of a picture shows as a wrong value.
  TBitmap32 b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, base + 0x10u * x + y);
  return b;
}

// Sets up a headless form with one 6 x 4 paint box named PaintBox1, an in-memory file map served
// through Loader, and a manager built over that loader. The asked list records every name the
// manager requests, found or not.
class BmpManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.SetBounds(0, 0, 6, 4);
    form.Show();
  }

  void AddFile(const std::string& name, const TBitmap32& picture) { files[name] = testbmp::WriteBmp24(picture); }

  // Loads count pictures of 6 x 4 named p0..p(count-1).
  void LoadSix(int count, TBmpmanager& into) {
    std::string list;
    for (int i = 0; i < count; ++i) {
      // Each picture's base is 0x100000 * (i + 1), so frames differ everywhere. The list has no
      // blanks, because a blank would stay part of the name.
      AddFile("Data\\Install\\p" + std::to_string(i) + ".bmp", Picture(6, 4, 0x100000u * (i + 1)));
      list += (i ? ",p" : "p") + std::to_string(i);
    }
    into.LoadPictures(list, "Data\\Install\\");
    // An ASSERT inside this helper returns only from the helper, so the calling test keeps running
    // after a failed load.
    ASSERT_EQ(into.FrameCount(), count);
  }
  void LoadSix(int count) { LoadSix(count, manager); }

  TBmpmanager::TLoader Loader() {
    return [this](const std::string& name) -> std::unique_ptr<TMemoryStream> {
      asked.push_back(name);
      const auto it = files.find(name);
      // A null stream is how a missing file is signalled; the manager skips that name and loads
      // the rest.
      if (it == files.end()) return nullptr;
      return std::make_unique<TMemoryStream>(it->second);
    };
  }

  const TBitmap32& Painted() {
    // manager.Paint draws into the box, and driver.Paint returns the pixels the headless backend
    // holds for PaintBox1.
    manager.Paint();
    return driver.Paint("PaintBox1");
  }

  // Each pixel of the painted box: black on the border, else expected(x, y).
  template <class Expected>
  void ExpectPainted(Expected expected) {
    const TBitmap32& shown = Painted();
    ASSERT_EQ(shown.Width(), 6);
    ASSERT_EQ(shown.Height(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        // The outer ring of the 6 x 4 box is the border, so only the inner 4 x 2 pixels show the
        // picture.
        const bool edge = x == 0 || y == 0 || x == 5 || y == 3;
        EXPECT_EQ(shown.Pixel(x, y), edge ? kBlack : expected(x, y)) << "at " << x << "," << y;
      }
  }

  THeadlessBackend backend;
  // The driver and the box reference need the backend and the form that are declared before them,
  // so these members must keep this order.
  THeadlessDriver driver{backend};
  TForm form{nullptr, "Form1"};
  TPaintBox& box = form.Add<TPaintBox>("PaintBox1");
  std::map<std::string, testbmp::Bytes> files;
  std::vector<std::string> asked;
  TBmpmanager manager{Loader()};
};

// The weight a goes to q and 255 - a to p, byte by byte. With a = 128, a full 0xFF byte of p
// becomes 0x7F and one of q becomes 0x80, giving 0x007F0080.
TEST(BlendPixelTest, MixesEachByteAlike) {
  struct {
    std::uint32_t p, q, a, expected;
  } cases[] = {
      {0x00FF0000, 0x000000FF, 255, 0x000000FF},
      {0x00FF0000, 0x000000FF, 0, 0x00FF0000},
      {0x00FF0000, 0x000000FF, 128, 0x007F0080},
      {0xFF00FF00, 0x00FF00FF, 51, 0xCC33CC33},  // the top byte too
      {0x10203040, 0x10203040, 77, 0x10203040},
      {0x00FF0000, 0x000000FF, 1000, 0x000000FF},  // beyond 255 counts as 255
  };
  for (const auto& c : cases) EXPECT_EQ(BlendPixel(c.p, c.q, c.a), c.expected) << std::hex << c.p << " " << c.q << " " << c.a;
}

TEST_F(BmpManagerTest, NoPicturesGiveAWhiteAreaWithABlackBorder) {
  // Filling the box green first proves the manager paints the whole area itself rather than
  // leaving what was there.
  box.Canvas().FillRect({0, 0, 6, 4}, 0x00FF00);
  manager.LoadPictures("", "Data\\Install\\");
  manager.SetPaintBox(&box);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(manager.FrameCount(), 0);
  // With no frames there is no composite, and Paint still draws the white area with its border.
  EXPECT_EQ(manager.Composite(), nullptr);
  ExpectPainted([](int, int) { return kWhite; });
}

TEST_F(BmpManagerTest, LoadsTheListedPicturesInOrderAndSkipsMissingOnes) {
  AddFile("Data\\Install\\a.bmp", Picture(6, 4, 0x100000));
  AddFile("Data\\Install\\c.bmp", Picture(6, 4, 0x200000));
  AddFile("Data\\Install\\ c.bmp", Picture(5, 3, 0x300000));
  // Names are split on commas only. The blank in " c" stays, so the loader is asked for " c.bmp"
  // and the plain c.bmp is never read. The missing b is skipped, leaving two frames.
  manager.LoadPictures("a,b, c", "Data\\Install\\");
  EXPECT_EQ(asked, (std::vector<std::string>{"Data\\Install\\a.bmp", "Data\\Install\\b.bmp", "Data\\Install\\ c.bmp"}));
  EXPECT_EQ(manager.Folder(), "Data\\Install\\");
  ASSERT_EQ(manager.FrameCount(), 2);
  EXPECT_EQ(manager.Frames()[0].Pixels(), Picture(6, 4, 0x100000).Pixels());
  EXPECT_EQ(manager.Frames()[1].Pixels(), Picture(5, 3, 0x300000).Pixels());
  ASSERT_NE(manager.Composite(), nullptr);
  // The composite is 6 x 4 even though the second frame is only 5 x 3.
  EXPECT_EQ(manager.Composite()->Width(), 6);
  EXPECT_EQ(manager.Composite()->Height(), 4);
}

TEST_F(BmpManagerTest, TimedCycleChangesAfterMoreThanTheIntervalAndFadesForOneSecond) {
  for (int step : {50, 200}) {
    SCOPED_TRACE(step);
    TBmpmanager cycle{Loader()};
    LoadSix(3, cycle);
    cycle.SetInterval(5000);
    std::vector<int> changeTicks, frames;
    int fadeLater = -1;
    // With step 50, n = 101: 100 ticks reach exactly 5000 ms and do not yet change the frame, and
    // only tick 101 at 5050 ms does. With step 200, n = 26, which is 5200 ms.
    const int n = 5000 / step + 1;  // the first tick past 5000 ms
    for (int tick = 1; tick <= 3 * n; ++tick) {
      const int before = cycle.CurrentFrame();
      cycle.Advance(step);
      if (cycle.CurrentFrame() != before) {
        changeTicks.push_back(tick);
        frames.push_back(cycle.CurrentFrame());
        EXPECT_EQ(cycle.PreviousFrame(), before);
        // Each change resets the frame time to 0 and starts a 1000 ms fade. Because the overshoot
        // past the interval is not carried over, later changes land at exact multiples of n.
        EXPECT_EQ(cycle.FadeRemaining(), 1000);
        EXPECT_EQ(cycle.FrameTime(), 0);
      } else if (!changeTicks.empty() && tick - changeTicks.back() == 400 / step) {
        fadeLater = cycle.FadeRemaining();
      }
    }
    EXPECT_EQ(changeTicks, (std::vector<int>{n, 2 * n, 3 * n}));
    // Three frames cycle 1, 2 and back to 0.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(fadeLater, 600);
    for (int i = 0; i < 1000 / step; ++i) cycle.Advance(step);
    EXPECT_EQ(cycle.FadeRemaining(), 0);
  }
}

TEST_F(BmpManagerTest, WithoutIntervalProgressSelectsThePictures) {
  LoadSix(4);
  // An interval of 0 turns the timed cycle off, so 20 seconds of Advance leave frame 0 in place.
  manager.SetInterval(0);
  for (int i = 0; i < 100; ++i) manager.Advance(200);
  EXPECT_EQ(manager.CurrentFrame(), 0);
  const std::pair<int, int> shown[] = {{0, 0}, {25, 0}, {26, 1}, {50, 1}, {51, 2}, {75, 2}, {76, 3}, {100, 3}};
  for (const auto& [percent, frame] : shown) {
    const int before = manager.CurrentFrame();
    // Percent maps to an index as percent * count / 101. With four frames, 25% gives 100 / 101 =
    // 0, 26% gives 104 / 101 = 1, and 100% gives 400 / 101 = 3, never 4.
    manager.SelectFrame(percent * manager.FrameCount() / 101);
    EXPECT_EQ(manager.CurrentFrame(), frame) << percent << "%";
    if (frame != before) {
      EXPECT_EQ(manager.FadeRemaining(), 1000);
    }
    // Advancing 1000 ms lets each fade run out before the next selection.
    manager.Advance(1000);
  }
  // A negative index counts from the end rather than leaving the list.
  manager.SelectFrame(-2);
  // With four frames, -2 gives 2 and -5 gives 3 (-5 + 8), so the index wraps around the count.
  EXPECT_EQ(manager.CurrentFrame(), 2);
  manager.SelectFrame(-5);
  EXPECT_EQ(manager.CurrentFrame(), 3);

  manager.LoadPictures("", "Data\\Install\\");
  manager.SelectFrame(2);  // no pictures: nothing to select, no division by zero
  EXPECT_EQ(manager.CurrentFrame(), 0);
}

TEST_F(BmpManagerTest, OnePictureNeverChangesNorFades) {
  LoadSix(2);
  manager.SetInterval(100);
  manager.Advance(200);
  // After a fade has started, loading a single picture keeps the remaining fade at 1000 until the
  // next Advance, which drops it straight to 0 rather than to 800.
  ASSERT_EQ(manager.FadeRemaining(), 1000);  // a fade runs as the next page loads
  LoadSix(1);
  EXPECT_EQ(manager.FadeRemaining(), 1000);
  for (int i = 0; i < 20; ++i) {
    manager.Advance(200);
    EXPECT_EQ(manager.CurrentFrame(), 0);
    EXPECT_EQ(manager.FadeRemaining(), 0);
  }
}

TEST_F(BmpManagerTest, PaintShowsThePictureOrTheCrossFade) {
  LoadSix(2);
  manager.SetPaintBox(&box);
  const TBitmap32 first = Picture(6, 4, 0x100000), second = Picture(6, 4, 0x200000);
  ExpectPainted([&](int x, int y) { return first.Pixel(x, y); });
  manager.SelectFrame(1);  // a fade starts with the previous picture unchanged
  ExpectPainted([&](int x, int y) { return first.Pixel(x, y); });
  manager.Advance(500);  // a = 500 * 255 / 1000 = 127
  ExpectPainted([&](int x, int y) { return BlendPixel(second.Pixel(x, y), first.Pixel(x, y), 127); });
  manager.Advance(500);
  ExpectPainted([&](int x, int y) { return second.Pixel(x, y); });
}

TEST_F(BmpManagerTest, SmallerPicturesShowOnWhiteLargerOnesAreCut) {
  AddFile("Data\\Install\\big.bmp", Picture(6, 4, 0x100000));
  AddFile("Data\\Install\\small.bmp", Picture(3, 2, 0x200000));
  AddFile("Data\\Install\\huge.bmp", Picture(9, 7, 0x300000));
  manager.LoadPictures("big,small,huge", "Data\\Install\\");
  manager.SetPaintBox(&box);
  const TBitmap32 big = Picture(6, 4, 0x100000), small = Picture(3, 2, 0x200000), huge = Picture(9, 7, 0x300000);
  // The 3 x 2 picture sits at the top left of the box, and white fills the rest.
  auto smallOnWhite = [&](int x, int y) { return x < 3 && y < 2 ? small.Pixel(x, y) : kWhite; };

  manager.SelectFrame(1);
  manager.Advance(300);  // a = 700 * 255 / 1000 = 178
  ExpectPainted([&](int x, int y) { return BlendPixel(smallOnWhite(x, y), big.Pixel(x, y), 178); });
  manager.Advance(700);
  ExpectPainted(smallOnWhite);
  manager.SelectFrame(2);
  // Right after a new selection, the fade shows the previous picture unchanged.
  ExpectPainted(smallOnWhite);
  manager.Advance(600);  // a = 400 * 255 / 1000 = 102
  ExpectPainted([&](int x, int y) { return BlendPixel(huge.Pixel(x, y), smallOnWhite(x, y), 102); });
  manager.Advance(400);
  // The 9 x 7 picture is cut from its top left corner, so each shown pixel equals huge's pixel at
  // the same coordinates.
  ExpectPainted([&](int x, int y) { return huge.Pixel(x, y); });
}

TEST_F(BmpManagerTest, AFileThatIsNoPictureRaisesAndKeepsTheEarlierOnes) {
  AddFile("Data\\UnInstall\\a.bmp", Picture(6, 4, 0x100000));
  // Five bytes starting with BM are no usable picture. LoadPictures throws EBmpError with the full
  // path and stops there.
  files["Data\\UnInstall\\bad.bmp"] = {'B', 'M', 1, 2, 3};
  AddFile("Data\\UnInstall\\c.bmp", Picture(6, 4, 0x200000));
  try {
    manager.LoadPictures("a,bad,c", "Data\\UnInstall\\");
    FAIL() << "no error raised";
  } catch (const EBmpError& e) {
    EXPECT_EQ(std::string(e.what()), "Data\\UnInstall\\bad.bmp: not a BMP file");
  }
  // Loading stops at the bad file: c.bmp is never asked for, and only the frame loaded before the
  // error remains.
  EXPECT_EQ(asked.back(), "Data\\UnInstall\\bad.bmp");
  ASSERT_EQ(manager.FrameCount(), 1);
  manager.SetPaintBox(&box);
  const TBitmap32 first = Picture(6, 4, 0x100000);
  ExpectPainted([&](int x, int y) { return first.Pixel(x, y); });
}

}  // namespace

namespace {

TEST_F(BmpManagerTest, AtAnotherDisplayScaleThePicturesAreResampledOnceAndFadeAsShown) {
  LoadSix(2);
  manager.SetPaintBox(&box);
  // The box now covers 9 x 6 device pixels while its design size stays 6 x 4.
  box.PixelSizeFromBackend(9, 6);  // the 6 x 4 box in a window at 150 %
  const TBitmap32 first = ScaledSmooth(Picture(6, 4, 0x100000), 9, 6);
  const TBitmap32 second = ScaledSmooth(Picture(6, 4, 0x200000), 9, 6);
  // The border is one design pixel: two device pixels at this scale.
  const auto check = [&](auto expected) {
    const TBitmap32& shown = Painted();
    ASSERT_EQ(shown.Width(), 9);
    ASSERT_EQ(shown.Height(), 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool edge = x < 2 || y < 2 || x >= 7 || y >= 4;
        EXPECT_EQ(shown.Pixel(x, y), edge ? kBlack : expected(x, y)) << "at " << x << "," << y;
      }
  };
  check([&](int x, int y) { return first.Pixel(x, y); });
  // Keeping the first row pointer of the shown frame exposes a second resample: after more paints
  // at the same scale, the pointer must not change.
  const std::uint32_t* resampled = manager.ShownFrames()[0].Row(0);
  manager.SelectFrame(1);
  manager.Advance(500);  // a = 127
  check([&](int x, int y) { return BlendPixel(second.Pixel(x, y), first.Pixel(x, y), 127); });
  EXPECT_EQ(manager.ShownFrames()[0].Row(0), resampled) << "the pictures were resampled again for the same scale";
  EXPECT_EQ(manager.Frames()[0].Width(), 6) << "the loaded pictures stay as they are";

  // Back at the design scale the pictures are shown pixel for pixel again.
  box.PixelSizeFromBackend(6, 4);
  // With the design scale back, the last 500 ms end the fade, so the plain second picture shows
  // with a one-pixel border.
  manager.Advance(500);
  const TBitmap32 design = Picture(6, 4, 0x200000);
  ExpectPainted([&](int x, int y) { return design.Pixel(x, y); });
}

// A picture far larger than its box is kept and resampled only as far as the box shows it: the
// memory is the box's, and at every scale the box shows what resampling the whole picture and
// cutting it to the box shows.
TEST_F(BmpManagerTest, APictureLargerThanTheBoxIsKeptAndResampledOnlyWhereTheBoxShowsIt) {
  const TBitmap32 big = Picture(60, 45, 0x100000);
  AddFile("Data\\Install\\big.bmp", big);
  const struct {
    int pixelWidth, pixelHeight;  // the 6 x 4 box on the device
  } kScales[] = {{6, 4}, {12, 8}, {9, 6}, {7, 5}, {15, 10}, {5, 3}, {3, 2}};
  for (const auto& scale : kScales) {
    SCOPED_TRACE(std::to_string(scale.pixelWidth) + " x " + std::to_string(scale.pixelHeight));
    box.PixelSizeFromBackend(scale.pixelWidth, scale.pixelHeight);
    // Given the box, LoadPictures keeps only what the box can show. FrameSizes still reports 60 x
    // 45 while the stored frame is smaller.
    manager.LoadPictures("big", "Data\\Install\\", &box);
    ASSERT_EQ(manager.FrameCount(), 1);
    EXPECT_EQ(manager.FrameSizes()[0].width, 60);
    EXPECT_EQ(manager.FrameSizes()[0].height, 45);
    EXPECT_LT(manager.Frames()[0].Width(), 60);  // the box and a margin, not the picture
    EXPECT_LT(manager.Frames()[0].Height(), 45);

    const TBitmap32& shown = Painted();
    ASSERT_EQ(shown.Width(), scale.pixelWidth);
    ASSERT_EQ(shown.Height(), scale.pixelHeight);
    // At 6 x 4 the device size equals the design size, so no resampled copy is checked.
    if (scale.pixelWidth != 6) {  // resampled: the box's device size at most
      EXPECT_LE(manager.ShownFrames()[0].Width(), scale.pixelWidth);
      EXPECT_LE(manager.ShownFrames()[0].Height(), scale.pixelHeight);
    }
    // The whole picture at the box's scale, as the box would show it.
    const auto at = [](int v, int device, int design) { return (v * device + design / 2) / design; };
    const TBitmap32 whole = ScaledSmooth(big, at(60, scale.pixelWidth, 6), at(45, scale.pixelHeight, 4));
    // The border grows with the device width: (9 + 3) / 6 = 2, (15 + 3) / 6 = 3, and (3 + 3) / 6 =
    // 1. The max keeps it at least one pixel wide.
    const int line = std::max(1, (scale.pixelWidth + 3) / 6);
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) {
        const bool edge = x < line || y < line || x >= shown.Width() - line || y >= shown.Height() - line;
        // Matching the fully scaled picture at the same coordinates shows that resampling only the
        // visible part gives what cutting the whole resampled picture gives.
        EXPECT_EQ(shown.Pixel(x, y), edge ? kBlack : whole.Pixel(x, y)) << "at " << x << "," << y;
      }
  }
}

}  // namespace
