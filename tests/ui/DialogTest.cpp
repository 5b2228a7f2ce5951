// The program's two message dialogs: their design, and every way of answering them.
#include <gtest/gtest.h>

#include "forms/Application.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"
#include "ui/uDialogMisc.h"

namespace {

// はい(Y) and いいえ(N)
const std::string kHaiY = "\x82\xcd\x82\xa2(Y)";
const std::string kIieN = "\x82\xa2\x82\xa2\x82\xa6(N)";
// The product name as the settings would give it: セットアップ.
const std::string kAppTitle = "\x83\x5a\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().SetTitle(kAppTitle);
    owner.SetBorderStyle(TBorderStyle::Single);  // as the main form
    owner.SetBounds(200, 150, 500, 300);
    owner.Show();
  }
  // Queues steps that type the keys and then note whether the dialog is still up; a close
  // follows, which leaves the answer at 0 if the keys did not end the dialog.
  void TypeThenClose(const std::string& keys) {
    stillOpen = false;
    backend.QueueModalSteps({[this, keys](TForm& f) { THeadlessDriver(backend, f).Type(keys); },
                             [this](TForm& f) {
                               stillOpen = true;
                               THeadlessDriver(backend, f).CloseWindow();
                             }});
  }

  THeadlessBackend backend;
  TForm owner{nullptr, "Form1"};
  bool stillOpen = false;
};

TEST_F(DialogTest, ConfirmDialogDesign) {
  TDialog2Button d(&owner);
  EXPECT_EQ(d.Name(), "Dialog2Button");
  EXPECT_EQ(d.Caption(), "\x8a\x6d\x94\x46");  // 確認
  EXPECT_EQ(d.ClientWidth(), 540);
  EXPECT_EQ(d.ClientHeight(), 104);
  EXPECT_EQ(d.BorderStyle(), TBorderStyle::Dialog);
  EXPECT_FALSE(d.SystemMenu() || d.MinimizeBox() || d.MaximizeBox());
  EXPECT_EQ(d.Position(), TFormPosition::OwnerFormCenter);
  // ＭＳ Ｐゴシック 12 px and ＭＳ ゴシック 13 px, Shift-JIS.
  EXPECT_EQ(d.Font(), (TFont{"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", 12, kShiftJisCharset}));
  EXPECT_EQ(d.Label1.Font(), (TFont{"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", 13, kShiftJisCharset}));
  // The line ends where the buttons begin: reaching into them, it painted over their top edge.
  EXPECT_EQ(d.Bevel1.Bounds(), (TRect{0, 67, 537, 73}));
  EXPECT_EQ(d.Label1.Bounds(), (TRect{8, 0, 537, 65}));
  EXPECT_FALSE(d.Label1.AutoSize());
  EXPECT_TRUE(d.Label1.WordWrap());
  EXPECT_EQ(d.Label1.Layout(), TTextLayout::Center);
  EXPECT_EQ(d.Label1.Caption(), "Label1");
  EXPECT_EQ(d.Button1.Bounds(), (TRect{272, 73, 385, 98}));
  EXPECT_EQ(d.Button2.Bounds(), (TRect{408, 73, 521, 98}));
  EXPECT_EQ(d.Button1.Caption(), "Yes");
  EXPECT_EQ(d.Button2.Caption(), "No");
  EXPECT_EQ(d.Answer, 0);

  TDialog1Button n(&owner);
  EXPECT_EQ(n.Name(), "Dialog1Button");
  EXPECT_EQ(n.ClientWidth(), 540);
  EXPECT_EQ(n.Button1.Bounds(), (TRect{408, 73, 521, 98}));
  EXPECT_EQ(n.Button1.Caption(), "\x82\x6e\x82\x6a");  // ＯＫ
}

TEST_F(DialogTest, EmptyTextSwitchesTheDialogOff) {
  EXPECT_EQ(ShowConfirmDialog("%%%app", "", kHaiY, kIieN, &owner), 1);
  ShowNoticeDialog("%%%app", "", "OK", &owner);
  EXPECT_TRUE(backend.ShownModals().empty());
}

TEST_F(DialogTest, TextAndCaptionsAsShown) {
  backend.QueueModal({"click Button2"});
  ShowConfirmDialog("%%%app", "Install?%%%nReally?%%%NNow", "", "", &owner);
  backend.QueueModal({"click Button1"});
  ShowNoticeDialog("%%%app", "Done", "", &owner);
  ASSERT_EQ(backend.ShownModals().size(), 2u);
  const TShownModal& confirm = backend.ShownModals()[0];
  EXPECT_EQ(confirm.Text("Label1"), "Install?\r\nReally?\r\nNow");
  EXPECT_EQ(confirm.Text("Button1"), "Yes");
  EXPECT_EQ(confirm.Text("Button2"), "No");
  EXPECT_EQ(backend.ShownModals()[1].Text("Button1"), "OK");
}

TEST_F(DialogTest, TitleShowsTheApplicationTitle) {
  const struct {
    std::string title, caption;
  } cases[] = {
      {"%%%app", kAppTitle},
      {"", kAppTitle},
      {"Setup - %%%APP", "Setup - " + kAppTitle},
      {"Plain", "Plain"},
  };
  for (const auto& c : cases) {
    backend.QueueModal({"click Button1"});
    ShowConfirmDialog(c.title, "Go?", "", "", &owner);
    EXPECT_EQ(backend.ShownModals().back().caption, c.caption) << c.title;
    backend.QueueModal({"click Button1"});
    ShowNoticeDialog(c.title, "Done", "", &owner);
    EXPECT_EQ(backend.ShownModals().back().caption, c.caption) << c.title;
  }
}

struct KeyCase {
  std::string yes, no, keys;
  int answer;
  bool keyEndedDialog;
};

TEST_F(DialogTest, HotkeysAnswerTheConfirmDialog) {
  const KeyCase cases[] = {
      {kHaiY, kIieN, "y", 1, true},
      {kHaiY, kIieN, "Y", 1, true},
      {kHaiY, kIieN, "n", 0, true},
      {kHaiY, kIieN, "N", 0, true},
      {kHaiY, kIieN, "x(1", 0, false},
      // No parenthesis: letters do nothing.
      {"Yes", "No", "yYnN", 0, false},
      // A parenthesis with nothing after it gives no key.
      {"Yes(", "No(", "(", 0, false},
      // Same letter on both: the no handler runs, then the yes handler, so the answer is yes.
      {"\x82\xcd\x82\xa2(A)", "\x82\xa2\x82\xa2\x82\xa6(a)", "A", 1, true},
  };
  for (const auto& c : cases) {
    TypeThenClose(c.keys);
    EXPECT_EQ(ShowConfirmDialog("%%%app", "Continue?", c.yes, c.no, &owner), c.answer) << c.keys;
    EXPECT_EQ(stillOpen, !c.keyEndedDialog) << c.keys;
  }
}

TEST_F(DialogTest, ButtonsAnswerByMouseEnterAndSpace) {
  const struct {
    std::vector<std::string> words;
    int answer;
  } cases[] = {
      {{"click Button1"}, 1},
      {{"click Button2"}, 0},
      {{"enter"}, 1},  // the yes button has the focus when the dialog comes up
      {{"space"}, 1},
      {{"focus Button2", "enter"}, 0},
      {{"focus Button2", "space"}, 0},
      {{"close"}, 0},  // Alt+F4
      {{"focus Button2", "escape", "close"}, 0},  // no cancel button: Escape does nothing
  };
  for (const auto& c : cases) {
    backend.QueueModal(c.words);
    EXPECT_EQ(ShowConfirmDialog("%%%app", "Continue?", "Yes", "No", &owner), c.answer) << c.words.back();
  }
  EXPECT_FALSE(backend.ModalScriptsLeft());
}

TEST_F(DialogTest, NoticeClosesByItsHotkeyOrButton) {
  TypeThenClose("q");
  ShowNoticeDialog("%%%app", "Disk full", "OK(O)", &owner);
  EXPECT_TRUE(stillOpen);
  TypeThenClose("o");
  ShowNoticeDialog("%%%app", "Disk full", "OK(O)", &owner);
  EXPECT_FALSE(stillOpen);
  backend.QueueModal({"enter"});
  ShowNoticeDialog("%%%app", "Disk full", "", &owner);
  EXPECT_EQ(backend.ShownModals().size(), 3u);
}

TEST_F(DialogTest, DialogIsCentredOverItsOwner) {
  backend.QueueModalSteps({[&](TForm& f) {
    // Both have the same frame, so centred windows have centred client areas.
    EXPECT_EQ(f.Left() + f.ClientWidth() / 2, owner.Left() + owner.ClientWidth() / 2);
    EXPECT_EQ(f.Top() + f.ClientHeight() / 2, owner.Top() + owner.ClientHeight() / 2);
    EXPECT_EQ(f.Owner(), &owner);
    THeadlessDriver(backend, f).Click("Button1");
  }});
  ShowConfirmDialog("%%%app", "Go?", "", "", &owner);
}

// A message longer than the label is wide wraps, and the dialog grows to show every line whole:
// the label, the line under it and the buttons keep their order and stay inside the client area.
TEST_F(DialogTest, LongMessageGrowsTheDialogWithinTheWorkArea) {
  const std::string finding =
      "Data\\Share\\MessageData.dat: error: KeyName: missing; the installer stops at start-up with "
      "\"Not Found Registry KeyName.\"";
  std::string many;
  for (int i = 0; i < 100; ++i) many += "%%%nline " + std::to_string(i);
  const struct {
    std::string text;
    bool grows, clipped;
  } cases[] = {
      {"Install?%%%nReally?", false, false},
      // Three lines wrapped (one heading, a finding of two lines) fit the designed label.
      {"\x90\xdd\x92\xe8%%%n" + finding, false, false},
      {"\x90\xdd\x92\xe8%%%n" + finding + "%%%n" + finding + "%%%n" + finding, true, false},
      // More lines than the screen holds: as tall as the work area allows.
      {many, true, true},
  };
  for (const auto& c : cases) {
    TRect label, line, yes, no, frame;
    int clientHeight = 0, top = 0;
    backend.QueueModalSteps({[&](TForm& f) {
      auto& d = static_cast<TDialog2Button&>(f);
      label = d.Label1.Bounds();
      line = d.Bevel1.Bounds();
      yes = d.Button1.Bounds();
      no = d.Button2.Bounds();
      clientHeight = d.ClientHeight();
      top = d.Top();
      frame = backend.FrameExtents(d);
      THeadlessDriver(backend, f).Click("Button1");
    }});
    ShowConfirmDialog("%%%app", c.text, "", "", &owner);
    const int grown = clientHeight - 104;
    EXPECT_EQ(grown > 0, c.grows) << c.text;
    EXPECT_EQ(label, (TRect{8, 0, 537, 65 + grown})) << c.text;
    EXPECT_EQ(line, (TRect{0, 67 + grown, 537, 73 + grown})) << c.text;
    EXPECT_EQ(yes, (TRect{272, 73 + grown, 385, 98 + grown})) << c.text;
    EXPECT_EQ(no, (TRect{408, 73 + grown, 521, 98 + grown})) << c.text;
    // The wrapped lines (7 pixels a cell, 16 a line) fit the label, unless the screen is too small.
    const int wanted = WrappedLineCount(ExpandLineBreaks(c.text), 529 / 7) * 16;
    EXPECT_EQ(label.Height() < wanted, c.clipped) << c.text;
    // The whole window stays on the screen's work area (1024 x 768), filling it when clipped.
    EXPECT_GE(top - frame.top, 0) << c.text;
    EXPECT_LE(top + clientHeight + frame.bottom, 768) << c.text;
    if (c.clipped) {
      EXPECT_EQ(clientHeight + frame.top + frame.bottom, 768) << c.text;
    }
  }
}

TEST(WrappedLineCount, BreaksAtBlanksOrBetweenCharacters) {
  const struct {
    std::string text;
    int columns, lines;
  } cases[] = {
      {"", 10, 1},
      {"abc", 10, 1},
      {"0123456789", 10, 1},
      {"0123456789A", 10, 2},
      {"a\r\nb", 10, 2},
      {"a\nb\r\n", 10, 3},
      {"a\r\n\r\nb", 10, 3},
      // At the last blank that fits; the blanks at the break take no room on the next line.
      {"one two three four", 10, 2},
      {"one two   three", 8, 2},
      {"abcdefghij klm", 10, 2},
      // Without a blank, before the character that does not fit: 25 cells in three lines.
      {std::string(25, 'x'), 10, 3},
      // Double-byte characters take two cells and are never cut: five of them in 9 columns are
      // 4 + 1, and an odd column count leaves its last cell empty.
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8", 9, 2},
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8", 10, 1},
      // A double-byte character that does not fit goes whole to the next line.
      {"x\x82\xa0", 2, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(WrappedLineCount(c.text, c.columns), c.lines) << c.text << " " << c.columns;
}

TEST(HotkeyOf, TakesTheByteAfterTheFirstParenthesis) {
  const struct {
    std::string caption, key;
  } cases[] = {
      {"\x82\xcd\x82\xa2(Y)", "Y"},
      {"Yes", ""},
      {"Yes(", ""},
      {"(", ""},
      {"a(bc)(d)", "b"},
      {"x(\x82\xcd)", "\x82"},  // one byte, even of a double-byte character
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HotkeyOf(c.caption), c.key) << c.caption;
}

TEST(ExpandAppTitle, ReplacesEveryPlaceholderIgnoringCase) {
  Application().SetTitle("Tool");
  EXPECT_EQ(ExpandAppTitle("%%%App and %%%APP"), "Tool and Tool");
  EXPECT_EQ(ExpandAppTitle(""), "Tool");
  EXPECT_EQ(ExpandAppTitle("%%%ap"), "%%%ap");
}

}  // namespace
