// Close handling, modal runs, key routing and placement of forms, through the headless backend.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/StdCtrls.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"

namespace {

class FormTest : public ::testing::Test {
 protected:
  THeadlessBackend backend;
  THeadlessDriver driver{backend};
};

struct CloseCase {
  bool queryAllows;
  TCloseAction action;
  bool visibleAfter;
  bool closeHandlerRan;
  bool freeRequested;
};

TEST_F(FormTest, ModelessCloseFollowsQueryAndAction) {
  const CloseCase cases[] = {
      {true, TCloseAction::Hide, false, true, false},
      {true, TCloseAction::None, true, true, false},
      {true, TCloseAction::Free, false, true, true},
      {false, TCloseAction::Hide, true, false, false},
  };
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
    EXPECT_EQ(form.Visible(), c.visibleAfter) << static_cast<int>(c.action) << c.queryAllows;
    EXPECT_EQ(ran, c.closeHandlerRan);
    EXPECT_EQ(form.FreeRequested(), c.freeRequested);
  }
}

TEST_F(FormTest, GrantedCloseOfTheMainFormEndsTheApplication) {
  TForm main(nullptr, "Form1");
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
  dialog.OnCloseQuery = [&](TControl&, bool& can) { can = ++queries > 1; };

  // The first close is refused, so the form must still be there for the second click.
  backend.QueueModal({"click OkButton", "click OkButton"});
  EXPECT_EQ(dialog.ShowModal(), mr::Ok);
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());

  backend.QueueModal({"click CloseButton"});
  EXPECT_EQ(dialog.ShowModal(), mr::Cancel);
  backend.QueueModal({"close"});
  EXPECT_EQ(dialog.ShowModal(), mr::Cancel);

  ASSERT_EQ(backend.ShownModals().size(), 3u);
  EXPECT_EQ(backend.ShownModals()[0].caption, "Question");
  EXPECT_EQ(backend.TopForm(), &owner);
}

TEST_F(FormTest, ModalFormWithoutAnswerIsATestFault) {
  TForm dialog(nullptr, "Dialog");
  dialog.Add<TButton>("Button1");
  EXPECT_THROW(dialog.ShowModal(), std::logic_error);
  EXPECT_FALSE(dialog.Visible());
  backend.QueueModal({"focus Button1"});
  EXPECT_THROW(dialog.ShowModal(), std::logic_error);
  EXPECT_FALSE(dialog.Modal());
}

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

TEST_F(FormTest, ControlsUnderAModalFormCannotBeUsed) {
  TForm owner(nullptr, "Form1");
  owner.Add<TButton>("Button1");
  owner.Show();
  TForm dialog(&owner, "Dialog");
  dialog.Add<TButton>("OkButton").SetModalResult(mr::Ok);
  bool refused = false;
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

struct KeyCase {
  bool preview;
  bool formSwallows;
  std::string expectedOrder;
  std::string editText;
};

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

TEST_F(FormTest, EnterAndEscapeReachTheRightButtons) {
  TForm form(nullptr, "Form1");
  std::string clicked;
  auto add = [&](const char* name) -> TButton& {
    auto& b = form.Add<TButton>(name);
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
  EXPECT_EQ(dialog.Left(), ownerOuterLeft + (506 - 206) / 2 + 3);
  EXPECT_EQ(dialog.Top(), ownerOuterTop + (325 - 125) / 2 + 22);

  // Over an owner at the screen's corner the window stays on the screen.
  owner.Hide();
  owner.SetBounds(-400, -200, 500, 300);
  owner.SetPosition(TFormPosition::Designed);
  owner.Show();
  backend.QueueModal({"click OkButton"});
  dialog.ShowModal();
  EXPECT_EQ(dialog.Left(), 3);
  EXPECT_EQ(dialog.Top(), 22);
}

}  // namespace
