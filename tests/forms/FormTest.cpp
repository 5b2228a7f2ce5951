// Close handling, modal runs, key routing and placement of forms, through the headless backend.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/PageControl.h"
#include "forms/StdCtrls.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"

namespace {

// Fixture for the form tests: each test gets its own headless backend, and the driver is declared
// after it so it is built over an already constructed backend, since members are initialised in
// declaration order.
class FormTest : public ::testing::Test {
 protected:
  THeadlessBackend backend;
  THeadlessDriver driver{backend};
};

// One row of the modeless close table: what OnCloseQuery answers, which action OnClose picks, and
// the visibility, handler run and free request expected afterwards.
struct CloseCase {
  bool queryAllows;
  TCloseAction action;
  bool visibleAfter;
  bool closeHandlerRan;
  bool freeRequested;
};

// A refused query (the last row) stops before OnClose runs, so the form stays shown; None keeps it
// shown, Hide hides it, and Free both hides it and sets FreeRequested.
TEST_F(FormTest, ModelessCloseFollowsQueryAndAction) {
  const CloseCase cases[] = {
      {true, TCloseAction::Hide, false, true, false},
      {true, TCloseAction::None, true, true, false},
      {true, TCloseAction::Free, false, true, true},
      {false, TCloseAction::Hide, true, false, false},
  };
  // A new form for each row, so the visibility or free request left by one row cannot decide the
  // next.
  for (const auto& c : cases) {
    TForm form(nullptr, "Form2");
    bool ran = false;
    form.OnCloseQuery = [&](TControl&, bool& can) { can = c.queryAllows; };
    form.OnClose = [&](TControl&, TCloseAction& a) {
      EXPECT_EQ(a, TCloseAction::Hide);  // the default offered to the handler
      ran = true;
      a = c.action;
    };
    form.Show();
    driver.CloseWindow();
    // The action and query flag are streamed so a failure names its row.
    EXPECT_EQ(form.Visible(), c.visibleAfter) << static_cast<int>(c.action) << c.queryAllows;
    EXPECT_EQ(ran, c.closeHandlerRan);
    EXPECT_EQ(form.FreeRequested(), c.freeRequested);
  }
}

// The first close gets None from OnClose, so the form stays shown and the application keeps
// running; after the answer becomes Hide the second close terminates it and quits the backend's
// main loop.
TEST_F(FormTest, GrantedCloseOfTheMainFormEndsTheApplication) {
  TForm main(nullptr, "Form1");
  // Captured by reference, so changing it between the two closes changes what the same handler
  // hands back.
  TCloseAction answer = TCloseAction::None;
  main.OnClose = [&](TControl&, TCloseAction& a) { a = answer; };
  Application().Run(main);
  driver.CloseWindow();
  EXPECT_FALSE(Application().Terminated());
  EXPECT_TRUE(main.Visible());
  answer = TCloseAction::Hide;
  driver.CloseWindow();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(backend.MainLoopQuit());
}

// Terminate comes after SetMainForm but before Run, and Run must then leave the main form hidden.
TEST_F(FormTest, TerminateDuringStartUpKeepsTheWindowHidden) {
  TForm main(nullptr, "Form1");
  Application().SetMainForm(main);
  Application().Terminate();
  Application().Run(main);
  EXPECT_FALSE(main.Visible());
}

TEST_F(FormTest, ModalRunEndsOnModalResultUnlessTheCloseIsRefused) {
  TForm owner(nullptr, "Form1");
  owner.Show();
  TForm dialog(&owner, "Dialog");
  dialog.SetCaption("Question");
  auto& ok = dialog.Add<TButton>("OkButton");
  ok.SetModalResult(mr::Ok);
  auto& close = dialog.Add<TButton>("CloseButton");
  close.OnClick = [&](TControl&) { dialog.Close(); };
  int queries = 0;
  // The counter is shared by every run: the first query is refused (queries becomes 1) and each
  // later one, 2, 3 and so on, is allowed.
  dialog.OnCloseQuery = [&](TControl&, bool& can) { can = ++queries > 1; };

  // The first close is refused, so the form must still be there for the second click.
  backend.QueueModal({"click OkButton", "click OkButton"});
  // Trace: click one sets mr::Ok and query 1 refuses, click two passes query 2, so the run returns
  // mr::Ok with queries at 2.
  EXPECT_EQ(dialog.ShowModal(), mr::Ok);
  EXPECT_EQ(queries, 2);
  // After the run the dialog is both hidden and no longer modal.
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());

  backend.QueueModal({"click CloseButton"});
  // Close() from a handler sets no modal result, and the run reports mr::Cancel, as the queued
  // close request does below.
  EXPECT_EQ(dialog.ShowModal(), mr::Cancel);
  backend.QueueModal({"close"});
  EXPECT_EQ(dialog.ShowModal(), mr::Cancel);

  // Each of the three runs is recorded with its caption, and afterwards the owner is the top form
  // again.
  ASSERT_EQ(backend.ShownModals().size(), 3u);
  EXPECT_EQ(backend.ShownModals()[0].caption, "Question");
  EXPECT_EQ(backend.TopForm(), &owner);
}

// A modal run whose queued steps never end it throws std::logic_error instead of waiting; this
// holds with nothing queued and with a step that only moves the focus, and both times the dialog
// is left hidden and not modal.
TEST_F(FormTest, ModalFormWithoutAnswerIsATestFault) {
  TForm dialog(nullptr, "Dialog");
  dialog.Add<TButton>("Button1");
  EXPECT_THROW(dialog.ShowModal(), std::logic_error);
  EXPECT_FALSE(dialog.Visible());
  backend.QueueModal({"focus Button1"});
  EXPECT_THROW(dialog.ShowModal(), std::logic_error);
  EXPECT_FALSE(dialog.Modal());
}

// The one queued answer is used by the first box; the second finds the queue empty and throws.
// Only two messages are recorded, so the box that threw left no entry, and ShowException's entry
// carries the application title, the exception text and the Error kind.
TEST_F(FormTest, MessageBoxesAreAnsweredFromTheQueue) {
  Application().SetTitle("Tool");
  backend.QueueMessageAnswer(mr::No);
  EXPECT_EQ(Application().ShowMessageBox("Tool", "Build?", TMsgBoxKind::YesNo), mr::No);
  EXPECT_THROW(Application().ShowMessageBox("Tool", "Again?", TMsgBoxKind::YesNo), std::logic_error);
  Application().ShowException(std::runtime_error("Cannot open file C:\\x"));
  ASSERT_EQ(backend.Messages().size(), 2u);
  EXPECT_EQ(backend.Messages()[1].title, "Tool");
  EXPECT_EQ(backend.Messages()[1].text, "Cannot open file C:\\x");
  EXPECT_EQ(backend.Messages()[1].kind, TMsgBoxKind::Error);
}

// While the dialog runs, clicking a button of the owner through a second driver throws
// std::logic_error; that step catches it, and the next step clicks OK so the run ends.
TEST_F(FormTest, ControlsUnderAModalFormCannotBeUsed) {
  TForm owner(nullptr, "Form1");
  owner.Add<TButton>("Button1");
  owner.Show();
  TForm dialog(&owner, "Dialog");
  dialog.Add<TButton>("OkButton").SetModalResult(mr::Ok);
  bool refused = false;
  // Each step is a callable given the modal form, run in queue order inside the modal loop.
  backend.QueueModalSteps({[&](TForm&) {
                             try {
                               THeadlessDriver(backend, owner).Click("Button1");
                             } catch (const std::logic_error&) {
                               refused = true;
                             }
                           },
                           [&](TForm& f) { THeadlessDriver(backend, f).Click("OkButton"); }});
  dialog.ShowModal();
  EXPECT_TRUE(refused);
}

// One row of the key routing table: KeyPreview, whether the form's handler zeroes the key, the
// handlers called in order as letters (F for the form, E for the edit), and the edit's text
// afterwards.
struct KeyCase {
  bool preview;
  bool formSwallows;
  std::string expectedOrder;
  std::string editText;
};

// With preview the form's handler runs before the edit's; zeroing the key there stops both the
// edit's handler and the typing, so the row {true, true} gives "F" and an empty text.
TEST_F(FormTest, TypedCharactersPassThePreviewThenTheFocusedControl) {
  const KeyCase cases[] = {
      {false, false, "E", "k"},
      {true, false, "FE", "k"},
      {true, true, "F", ""},
      {false, true, "E", "k"},  // without preview the form never sees it
  };
  for (const auto& c : cases) {
    TForm form(nullptr, "Form1");
    form.SetKeyPreview(c.preview);
    auto& edit = form.Add<TEdit>("Edit1");
    std::string order;
    form.OnKeyPress = [&](TControl&, char& key) {
      order += 'F';
      if (c.formSwallows) key = 0;
    };
    edit.OnKeyPress = [&](TControl&, char&) { order += 'E'; };
    form.Show();
    driver.Focus("Edit1");
    driver.Type("k");
    EXPECT_EQ(order, c.expectedOrder) << c.preview << c.formSwallows;
    EXPECT_EQ(edit.Text(), c.editText);
  }
}

// The label, the hidden button and the disabled button are all passed over, so the focus lands on
// Button1 although three controls come before it.
TEST_F(FormTest, ShownFormFocusesItsFirstUsableTabStop) {
  TForm form(nullptr, "Form1");
  form.Add<TLabel>("Label1");
  form.Add<TButton>("Hidden").SetVisible(false);
  form.Add<TButton>("Off").SetEnabled(false);
  auto& first = form.Add<TButton>("Button1");
  form.Add<TButton>("Button2");
  form.Show();
  EXPECT_EQ(form.ActiveControl(), &first);
}

// Right after Show, Enter clicks the default Yes and Escape the cancel No; once Other has the
// focus, Enter and Space both click it, which makes "YesNoOtherOther".
TEST_F(FormTest, EnterAndEscapeReachTheRightButtons) {
  TForm form(nullptr, "Form1");
  std::string clicked;
  auto add = [&](const char* name) -> TButton& {
    auto& b = form.Add<TButton>(name);
    // name is copied into the lambda as a pointer to a string literal, which outlives every click;
    // clicked is shared by reference.
    b.OnClick = [&clicked, name](TControl&) { clicked += name; };
    return b;
  };
  add("Yes").SetDefault(true);
  add("No").SetCancel(true);
  add("Other");
  form.Show();
  driver.PressEnter();
  driver.PressEscape();
  driver.Focus("Other");
  driver.PressEnter();
  driver.PressSpace();
  EXPECT_EQ(clicked, "YesNoOtherOther");
  form.Find("Other")->SetEnabled(false);
  // A disabled button cannot be clicked through the driver: it throws std::logic_error.
  EXPECT_THROW(driver.Click("Other"), std::logic_error);
}

TEST_F(FormTest, PlacementCentresTheWholeWindow) {
  backend.SetWorkArea({0, 0, 1000, 800});
  TForm owner(nullptr, "Form1");
  owner.SetBorderStyle(TBorderStyle::Single);
  owner.SetClientSize(500, 300);
  owner.SetPosition(TFormPosition::ScreenCenter);
  owner.Show();
  // Frame of a single border in the stand-in: 3 left/right/bottom, 22 on top.
  EXPECT_EQ(owner.Left(), (1000 - 506) / 2 + 3);
  EXPECT_EQ(owner.Top(), (800 - 325) / 2 + 22);

  TForm dialog(&owner, "Dialog");
  dialog.SetBorderStyle(TBorderStyle::Dialog);
  dialog.SetClientSize(200, 100);
  dialog.SetPosition(TFormPosition::OwnerFormCenter);
  dialog.Add<TButton>("OkButton").SetModalResult(mr::Ok);
  backend.QueueModal({"click OkButton"});
  dialog.ShowModal();
  const int ownerOuterLeft = owner.Left() - 3, ownerOuterTop = owner.Top() - 22;
  // The 206x125 dialog window is centred on the owner's outer rectangle: 247 + 150 + 3 = 400 for
  // left, 237 + 100 + 22 = 359 for top.
  EXPECT_EQ(dialog.Left(), ownerOuterLeft + (506 - 206) / 2 + 3);
  EXPECT_EQ(dialog.Top(), ownerOuterTop + (325 - 125) / 2 + 22);

  // Over an owner at the screen's corner the window stays on the screen.
  owner.Hide();
  // Centred over this owner the dialog would reach past the top-left of the work area, so it is
  // pushed in until its outer corner sits at 0,0, leaving the client origin at 3,22.
  owner.SetBounds(-400, -200, 500, 300);
  // Designed keeps these bounds on Show instead of centring again.
  owner.SetPosition(TFormPosition::Designed);
  owner.Show();
  backend.QueueModal({"click OkButton"});
  dialog.ShowModal();
  EXPECT_EQ(dialog.Left(), 3);
  EXPECT_EQ(dialog.Top(), 22);
}

}  // namespace

// The keyboard of a form: reading order of the tab stops, the first control of a page, Enter,
// Escape and the access keys.
TEST(FormKeysTest, TabOrderEnterEscapeAndAccessKeys) {
  THeadlessBackend backend;
  TForm form(nullptr, "Form1");
  form.SetClientSize(500, 300);
  TPageControl& pages = form.Add<TPageControl>("Pages");
  pages.SetBounds(0, 0, 500, 300);
  TTabSheet& first = pages.AddPage("First");
  TTabSheet& second = pages.AddPage("Second");
  // Created out of reading order: the row of buttons first, a box above them, a frame between.
  TButton& next = first.Add<TButton>("Next");
  next.SetBounds(384, 265, 99, 25);
  next.SetCaption("\x8e\x9f\x82\xd6(N)");  // 次へ(N)
  next.SetDefault(true);
  TButton& back = first.Add<TButton>("Back");
  back.SetBounds(272, 266, 99, 25);  // a pixel lower: still the same row
  back.SetCaption("&Back");
  TCheckBox& box = first.Add<TCheckBox>("Box");
  box.SetBounds(20, 40, 200, 20);
  box.SetCaption("Desktop (&D)");
  TGroupBox& frame = first.Add<TGroupBox>("Frame");
  frame.SetBounds(10, 100, 300, 80);
  TCheckBox& inner = frame.Add<TCheckBox>("Inner");
  inner.SetBounds(10, 20, 100, 20);
  TEdit& path = second.Add<TEdit>("Path");
  path.SetBounds(20, 40, 300, 20);
  TButton& change = second.Add<TButton>("Change");
  change.SetBounds(330, 38, 80, 25);
  change.SetCaption("Change(C)");
  int nexts = 0, backs = 0, closes = 0;
  next.OnClick = [&](TControl&) { ++nexts; };
  back.OnClick = [&](TControl&) { ++backs; };
  form.OnClose = [&](TControl&, TCloseAction& a) {
    ++closes;
    a = TCloseAction::None;
  };
  pages.SetActivePage(&first);
  form.Show();

  // Tab order follows reading order rather than creation order: the box at y 40, the frame's inner
  // box below it, then the button row left to right; the frame itself and the controls of the
  // hidden page are not listed.
  EXPECT_EQ(form.TabOrder(), (std::vector<TControl*>{&box, &inner, &back, &next}));
  EXPECT_EQ(form.ActiveControl(), &box) << "the first control in reading order has the focus";
  form.SelectNext(true);
  EXPECT_EQ(form.ActiveControl(), &inner);
  // From inner two steps back are box and then, wrapping past the start, next.
  form.SelectNext(false);
  form.SelectNext(false);
  EXPECT_EQ(form.ActiveControl(), &next) << "Shift+Tab goes round the start";
  form.SelectNext(true);
  EXPECT_EQ(form.ActiveControl(), &box) << "Tab goes round the end";

  // Enter presses the forward button even when another button has the focus.
  back.SetFocus();
  // EnterFromUser reports whether a button was pressed.
  EXPECT_TRUE(form.EnterFromUser());
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(backs, 0);
  // Escape asks to close as the close box does; the close rules say no here.
  EXPECT_TRUE(form.EscapeFromUser());
  // OnClose ran once and answered None, so the form stays visible.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(form.Visible());

  // Access keys: "&B" and "(N)" alike, any letter case, with or without Alt on this page.
  EXPECT_TRUE(form.AccessKeyFromUser('b', false));
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(form.AccessKeyFromUser('N', true));
  EXPECT_EQ(nexts, 2);
  // The key of "(&D)" both checks the box and gives it the focus.
  EXPECT_TRUE(form.AccessKeyFromUser('d', false));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(form.ActiveControl(), &box);
  EXPECT_FALSE(form.AccessKeyFromUser('x', true));
  next.SetEnabled(false);
  // 'n' matches Next in any letter case, but Next is disabled, so neither the access key nor Enter
  // presses anything.
  EXPECT_FALSE(form.AccessKeyFromUser('n', true)) << "a disabled button takes no key";
  EXPECT_FALSE(form.EnterFromUser()) << "nor Enter";

  // A page with an edit box: its first control has the focus; letters are typed text there,
  // Alt with the letter still presses the button.
  pages.SetActivePage(&second);
  EXPECT_EQ(form.ActiveControl(), &path);
  // With the edit focused a bare letter is left as text and returns false; only the Alt form
  // presses the button.
  EXPECT_FALSE(form.AccessKeyFromUser('c', false));
  int changes = 0;
  change.OnClick = [&](TControl&) { ++changes; };
  EXPECT_TRUE(form.AccessKeyFromUser('c', true));
  EXPECT_EQ(changes, 1);
}

// A marker "&" makes the next letter the key in upper case, "&&" is a literal ampersand that gives
// no key, a later marker after it still counts as in "R&&D &x", a letter in brackets counts too,
// and a lone "&" gives 0.
TEST(FormKeysTest, AccessKeyOfCaptions) {
  const struct {
    const char* caption;
    char key;
  } cases[] = {{"&Next", 'N'},         {"Save &as", 'A'}, {"R&&D", 0},   {"R&&D &x", 'X'},
               {"\x8e\x9f\x82\xd6(N)", 'N'}, {"OK(o)", 'O'}, {"Plain", 0}, {"(\x82\xa0)", 0},
               {"&", 0}};
  for (const auto& c : cases) EXPECT_EQ(TForm::AccessKeyOf(c.caption), c.key) << c.caption;
}
