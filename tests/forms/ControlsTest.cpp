// State and events of the controls: pages, edit lines, lists, progress, fonts, canvas, timers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/ListCtrls.h"
#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/ProgressBar.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"

namespace {

// Members are built in declaration order, so the backend exists before the driver that is given
// it. Each test starts with a fresh, hidden, parentless form.
class ControlsTest : public ::testing::Test {
 protected:
  THeadlessBackend backend;
  THeadlessDriver driver{backend};
  TForm form{nullptr, "Form1"};
};

TEST_F(ControlsTest, PageShowRunsWhenThePageBecomesShowing) {
  form.SetClientSize(500, 300);
  auto& pages = form.Add<TPageControl>("PageControl1");
  pages.SetBounds(0, 0, 500, 300);
  std::string shown;
  for (const char* name : {"TopTab", "TypeTab", "DirectoryTab"}) {
    auto& page = pages.AddPage(name);
    page.OnShow = [&shown, name](TControl&) { shown += std::string(name) + ";"; };
  }
  pages.SetActivePageIndex(1);  // form still hidden: no show handler yet
  EXPECT_EQ(shown, "");
  // Showing the form runs OnShow only for the active page, not for the other two.
  form.Show();
  EXPECT_EQ(shown, "TypeTab;");
  pages.SetActivePageIndex(2);
  pages.SetActivePageIndex(7);  // outside the pages: nothing
  // An index of -1 is ignored just like 7, so the active index stays at 2.
  pages.SetActivePageIndex(-1);
  EXPECT_EQ(shown, "TypeTab;DirectoryTab;");
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  EXPECT_FALSE(pages.Page(1).Visible());
  EXPECT_TRUE(pages.Page(2).Showing());
  // The active page takes the page control's full width of 500.
  EXPECT_EQ(pages.Page(2).Width(), 500);
}

TEST_F(ControlsTest, ButtonsOnAnInactivePageCannotBeClicked) {
  auto& pages = form.Add<TPageControl>("PageControl1");
  pages.AddPage("TopTab").Add<TButton>("Button1");
  pages.AddPage("TypeTab").Add<TButton>("Button6");
  pages.SetActivePageIndex(0);
  form.Show();
  EXPECT_NO_THROW(driver.Click("Button1"));
  // The driver refuses, with logic_error, a click on a button whose page is not showing.
  EXPECT_THROW(driver.Click("Button6"), std::logic_error);
}

TEST_F(ControlsTest, EditChangeEventOnlyForADifferentText) {
  auto& edit = form.Add<TEdit>("Edit1");
  int changes = 0;
  edit.OnChange = [&](TControl&) { ++changes; };
  edit.SetText("C:\\Tool");
  edit.SetText("C:\\Tool");
  EXPECT_EQ(changes, 1);
  form.Show();
  driver.Focus("Edit1");
  // Starting from "C:\Tool", the keys give "C:\Tool\", then "C:\Tool", "C:\Too" and "C:\TooX".
  // That is four changes on top of the earlier one, five in all.
  driver.Type("\\\b\bX");
  EXPECT_EQ(edit.Text(), "C:\\TooX");
  EXPECT_EQ(changes, 5);
  // Backspace takes a double-byte character whole (表 ends in a backslash byte).
  edit.SetText("a\x95\x5C");
  // A single backspace removes both bytes of the double-byte character.
  driver.Type("\b");
  EXPECT_EQ(edit.Text(), "a");
}

TEST_F(ControlsTest, ListChoiceByProgramIsQuietByUserRaisesTheEvent) {
  auto& combo = form.Add<TComboBox>("ComboBox1");
  auto& radio = form.Add<TRadioGroup>("RadioGroup1");
  int changes = 0, clicks = 0;
  combo.OnChange = [&](TControl&) { ++changes; };
  radio.OnClick = [&](TControl&) { ++clicks; };
  combo.SetItems({"Full", "Compact", "Custom"});
  radio.SetItems({"ResorceFiles", "AllFiles"});
  combo.SetItemIndex(1);
  radio.SetItemIndex(0);
  EXPECT_EQ(combo.SelectedText(), "Compact");
  // An index outside the three items clears the selection to -1 and the selected text to empty.
  combo.SetItemIndex(7);
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.SelectedText(), "");
  EXPECT_EQ(changes, 0);
  form.Show();
  driver.Choose("ComboBox1", 2);
  // Choosing the item that is already selected raises no second change, so changes ends at 1.
  driver.Choose("ComboBox1", 2);
  driver.Choose("RadioGroup1", 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(radio.ItemIndex(), 1);
  // Replacing the items resets the selection to -1.
  combo.SetItems({"One"});
  EXPECT_EQ(combo.ItemIndex(), -1);
  radio.SetEnabled(false);
  EXPECT_THROW(driver.Choose("RadioGroup1", 0), std::logic_error);
}

TEST_F(ControlsTest, CheckBoxTogglesByUser) {
  auto& box = form.Add<TCheckBox>("CheckBox1");
  int clicks = 0;
  box.OnClick = [&](TControl&) { ++clicks; };
  // SetChecked raises no click; the user's toggle then flips the box from checked to unchecked and
  // raises exactly one click.
  box.SetChecked(true);
  EXPECT_EQ(clicks, 0);
  form.Show();
  driver.Toggle("CheckBox1");
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 1);
  box.SetVisible(false);
  EXPECT_THROW(driver.Toggle("CheckBox1"), std::logic_error);
}

TEST_F(ControlsTest, ProgressPositionStaysInRange) {
  auto& bar = form.Add<TProgressBar>("ProgressBar1");
  const struct {
    int set, expected;
  } cases[] = {{50, 50}, {-3, 0}, {100, 100}, {101, 100}};
  for (const auto& c : cases) {
    bar.SetPosition(c.set);
    EXPECT_EQ(bar.Position(), c.expected) << c.set;
  }
  // Narrowing the range pulls the earlier position of 100 down to the new maximum of 20.
  bar.SetRange(10, 20);
  EXPECT_EQ(bar.Position(), 20);
  EXPECT_THROW(bar.SetRange(5, 4), std::invalid_argument);
}

TEST_F(ControlsTest, FontsComeFromTheNearestParentWithOne) {
  const TFont formFont{"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", 12, kShiftJisCharset};
  const TFont labelFont{"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", 13, kShiftJisCharset};
  auto& group = form.Add<TGroupBox>("GroupBox1");
  auto& inner = group.Add<TLabel>("Label3");
  auto& own = form.Add<TLabel>("Label1");
  own.SetFont(labelFont);
  // The form's font is set after the label's own font and does not override it; Label3 has no font
  // of its own, and neither does its group box, so it inherits the form's font.
  form.SetFont(formFont);
  EXPECT_EQ(inner.Font(), formFont);
  EXPECT_EQ(own.Font(), labelFont);
  EXPECT_FALSE(inner.HasOwnFont());
}

TEST_F(ControlsTest, CanvasOperationsClipToTheBitmap) {
  TBitmap32 target(4, 3, kWhite);
  TCanvas32 canvas(target);
  // Rectangles are {left, top, right, bottom} with right and bottom exclusive, so {-5, 1, 2, 9}
  // clips to columns 0 and 1 in rows 1 and 2.
  canvas.FillRect({-5, 1, 2, 9}, 0x112233);
  TBitmap32 source(3, 2, 0xABCDEF);
  // This pixel sits in the source row that falls above the target, so its colour must appear
  // nowhere in the result.
  source.SetPixel(0, 0, 0x010203);
  canvas.Draw(2, -1, source);  // only its lower row, first two columns, land
  // Rows top-down.
  const std::uint32_t expected[3][4] = {
      {kWhite, kWhite, 0xABCDEF, 0xABCDEF},
      {0x112233, 0x112233, kWhite, kWhite},
      {0x112233, 0x112233, kWhite, kWhite},
  };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Pixel(x, y), expected[y][x]) << x << "," << y;

  TBitmap32 framed(5, 4, kWhite);
  // The frame is one pixel wide and lies inside the exclusive right and bottom edges, at x = 4 and
  // y = 3.
  TCanvas32(framed).FrameRect({0, 0, 5, 4}, kBlack);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool edge = x == 0 || y == 0 || x == 4 || y == 3;
      EXPECT_EQ(framed.Pixel(x, y), edge ? kBlack : kWhite) << x << "," << y;
    }
}

TEST_F(ControlsTest, PaintBoxPaintsIntoMemory) {
  auto& box = form.Add<TPaintBox>("PaintBox2");
  box.SetBounds(0, 0, 6, 4);
  // The rectangle {1, 1, 3, 2} covers only pixels (1, 1) and (2, 1), so (3, 1) keeps the white
  // background.
  box.OnPaint = [&](TControl&) { box.Canvas().FillRect({1, 1, 3, 2}, 0x00FF00); };
  form.Show();
  const TBitmap32& picture = driver.Paint("PaintBox2");
  ASSERT_EQ(picture.Width(), 6);
  ASSERT_EQ(picture.Height(), 4);
  EXPECT_EQ(picture.Pixel(1, 1), 0x00FF00u);
  EXPECT_EQ(picture.Pixel(3, 1), kWhite);
}

TEST_F(ControlsTest, TimersTickOnlyWhileEnabledAndKeepTickingUnderAModalForm) {
  auto& timer = form.Add<TTimer>("Timer1");
  int ticks = 0;
  timer.OnTimer = [&](TControl&) { ++ticks; };
  timer.SetInterval(50);
  timer.SetTimerEnabled(false);
  // A disabled timer cannot be ticked by the driver.
  EXPECT_THROW(driver.Tick("Timer1"), std::logic_error);
  timer.SetTimerEnabled(true);
  form.Show();
  driver.Tick("Timer1");

  TForm dialog(&form, "Dialog");
  dialog.Add<TButton>("OkButton").SetModalResult(mr::Ok);
  // The queued commands run inside ShowModal: two ticks, then a click on the button with a modal
  // result, which ends the modal form. Together with the earlier tick, that makes three.
  backend.QueueModal({"tick Timer1", "tick Timer1", "click OkButton"});
  dialog.ShowModal();
  EXPECT_EQ(ticks, 3);
  // An interval of 0 stops ticking just as disabling does.
  timer.SetInterval(0);
  EXPECT_THROW(driver.Tick("Timer1"), std::logic_error);
}

}  // namespace

// Resampling for display scales: an exact copy at the same size, a flat colour stays flat, and
// the filter's weights on a small case worked by hand.
TEST(ScaledSmoothTest, ResamplesSmoothly) {
  TBitmap32 odd(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) odd.SetPixel(x, y, 0x010203u * (x + 3 * y + 1));
  EXPECT_EQ(ScaledSmooth(odd, 3, 2).Pixels(), odd.Pixels());

  struct Case {
    int fromW, fromH, toW, toH;
  } cases[] = {{3, 2, 7, 5}, {8, 6, 3, 2}, {490, 240, 735, 360}, {5, 5, 4, 6}};
  for (const Case& c : cases) {
    const TBitmap32 flat = ScaledSmooth(TBitmap32(c.fromW, c.fromH, 0x336699u), c.toW, c.toH);
    ASSERT_EQ(flat.Width(), c.toW);
    ASSERT_EQ(flat.Height(), c.toH);
    for (std::uint32_t p : flat.Pixels()) ASSERT_EQ(p, 0x336699u) << c.fromW << "x" << c.fromH << " to " << c.toW;
  }

  // Shrinking averages the area: four greys into one.
  TBitmap32 four(2, 2);
  four.SetPixel(0, 0, 0x101010u);
  four.SetPixel(1, 0, 0x303030u);
  four.SetPixel(0, 1, 0x505050u);
  four.SetPixel(1, 1, 0x707070u);
  // The average of 0x10, 0x30, 0x50 and 0x70 in each channel is 0x40.
  EXPECT_EQ(ScaledSmooth(four, 1, 1).Pixel(0, 0), 0x404040u);

  // Growing interpolates between neighbours: black|white doubled gives two steps between them.
  TBitmap32 edge(2, 1);
  edge.SetPixel(0, 0, kBlack);
  edge.SetPixel(1, 0, kWhite);
  const TBitmap32 wide = ScaledSmooth(edge, 4, 1);
  // The inner values are a quarter and three quarters of the way from 0 to 255, rounded: 63.75
  // becomes 0x40 and 191.25 becomes 0xBF. The ends keep the source colours.
  EXPECT_EQ(wide.Pixels(), (std::vector<std::uint32_t>{0x000000u, 0x404040u, 0xBFBFBFu, 0xFFFFFFu}));
}
