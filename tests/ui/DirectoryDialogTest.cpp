// The folder dialog over a stand-in shell namespace and a machine with every kind of drive: what
// its tree lists, where it opens, the refused selection, and what it gives back.
#include <gtest/gtest.h>

#include "forms/Application.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "tests/TestSupport.h"
#include "ui/uDirectoryDialog.h"

namespace {

// Tests the folder dialog against a headless backend whose shell folder table is set in SetUp, on
// a sandboxed platform whose switches give the drive types. Each test builds a TDirectoryDialog
// owned by a shown form, or goes through ShowDirectoryDialog. It then answers the dialog with
// queued modal steps, which run in order once the dialog's modal loop starts. Helpers read the
// tree through folderTree.Children: a null parent gives the top level, whose first node holds the
// drives. The platform version switch decides which folders on C: the tree lists.
const std::string kAppTitle = "\x83\x5a\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";  // セットアップ

class DirectoryDialogTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(root_ / "D");
    // A: is removable with no medium, E: a CD-ROM and N: remote; C: and D: keep the default type,
    // so they are the only drives the tests expect in the tree.
    auto& types = platform_.Switches().driveTypes;
    types['A'] = drive::Removable;
    types['E'] = drive::CdRom;
    types['N'] = drive::Remote;
    platform_.Switches().noMedium.push_back('A');
    // Each entry is a path, a display name and the parent. The parent is a path, or the display
    // name "Computer" for top-level nodes. Entries with an empty path are virtual nodes, such as
    // Control Panel, which the dialog never lists.
    backend.SetShellFolders({
        {"", "Computer", ""},
        {"A:\\", "Floppy (A:)", "Computer"},
        {"C:\\", "Local Disk (C:)", "Computer"},
        {"C:\\Documents and Settings", "Documents and Settings", "C:\\"},
        {"C:\\MyUsersData", "MyUsersData", "C:\\"},
        {"C:\\Program Files", "Program Files", "C:\\"},
        {"C:\\Program Files\\Tool", "Tool", "C:\\Program Files"},
        {"C:\\ProgramData", "ProgramData", "C:\\"},
        {"C:\\Tools", "Tools", "C:\\"},
        {"C:\\Users", "Users", "C:\\"},
        {"D:\\", "Data (D:)", "Computer"},
        {"D:\\Apps", "Apps", "D:\\"},
        {"D:\\Apps\\Tool", "Tool", "D:\\Apps"},
        {"E:\\", "DVD (E:)", "Computer"},
        {"N:\\", "share (\\\\server) (N:)", "Computer"},
        {"", "Control Panel", "Computer"},
    });
    // The owner is shown before any dialog is built, so owner-centred dialogs have a visible form
    // to sit over.
    Application().SetTitle(kAppTitle);
    owner.SetBorderStyle(TBorderStyle::Single);
    owner.SetBounds(200, 150, 500, 400);
    owner.Show();
  }
  // Version 6.1 counts as Vista or later and 5.1 does not; the dialog reads it when constructed,
  // so each case sets it first.
  void SetVista(bool vista) { platform_.Switches().version = vista ? OsVersion{6, 1, 2} : OsVersion{5, 1, 2}; }
  static std::vector<std::string> Paths(const std::vector<TShellNode>& nodes) {
    std::vector<std::string> out;
    // Virtual nodes have no path, so their display name stands in, e.g. "Computer".
    for (const auto& n : nodes) out.push_back(n.path.empty() ? n.displayName : n.path);
    return out;
  }
  // The listed children of the folder with this path (the stand-in shell knows folders by path).
  static std::vector<std::string> Listed(TDirectoryDialog& d, const std::string& path) {
    const TShellNode folder{path, ""};
    return Paths(d.folderTree.Children(&folder));
  }
  static std::vector<std::string> Drives(TDirectoryDialog& d) {
    // The first top-level node is the one holding the drives; its children are the drives the
    // dialog let through.
    const auto top = d.folderTree.Children(nullptr);
    return Paths(d.folderTree.Children(&top.front()));
  }

  THeadlessBackend backend;
  TForm owner{nullptr, "Form1"};
  // Caption, open caption, cancel caption and the notice text shown when a node without a drive
  // path is taken; clearing the last switches the notice off.
  TDirectoryDialogTexts texts{"Folder", "Open", "Cancel", "Choose a drive folder."};
};

TEST_F(DirectoryDialogTest, Design) {
  TDirectoryDialog d(&owner, texts);
  EXPECT_EQ(d.Caption(), "Folder");
  EXPECT_EQ(d.BorderStyle(), TBorderStyle::Dialog);
  EXPECT_EQ(d.Position(), TFormPosition::OwnerFormCenter);
  EXPECT_EQ(d.folderTree.Name(), "ShellTreeView1");
  EXPECT_EQ(d.folderTree.Root(), TShellRoot::Computer);
  EXPECT_FALSE(d.folderTree.RootLines());
  EXPECT_EQ(d.pathEdit.Name(), "Edit1");
  EXPECT_TRUE(d.pathEdit.ReadOnly());
  EXPECT_FALSE(d.pathEdit.TabStop());
  EXPECT_EQ(d.openButton.Name(), "Button1");
  EXPECT_EQ(d.openButton.Caption(), "Open");
  EXPECT_EQ(d.cancelButton.Name(), "Button2");
  EXPECT_EQ(d.cancelButton.Caption(), "Cancel");
  EXPECT_EQ(d.separator.Shape(), TBevelShape::TopLine);
  // Tree on top, the path under it, the line, then cancel left of open.
  EXPECT_LT(d.folderTree.Bounds().bottom, d.pathEdit.Top());
  EXPECT_LT(d.pathEdit.Bounds().bottom, d.separator.Top());
  EXPECT_LT(d.separator.Top(), d.openButton.Top());
  EXPECT_LT(d.cancelButton.Bounds().right, d.openButton.Left());
  EXPECT_LE(d.openButton.Bounds().right, d.ClientWidth());
  EXPECT_LE(d.openButton.Bounds().bottom, d.ClientHeight());
  EXPECT_FALSE(d.Accepted);
  EXPECT_EQ(d.SelectedFolder, "");
  EXPECT_FALSE(d.openButton.Enabled());  // nothing to give back yet
}

// On XP the user and program folders on C: stay listed and only Documents and Settings is dropped;
// on Vista only C:\Tools remains. D:\Apps\Tool is listed on both.
TEST_F(DirectoryDialogTest, ListsOnlyFixedDrivesAndAllowedFolders) {
  const struct {
    bool vista;
    std::vector<std::string> onC;
  } systems[] = {
      {true, {"C:\\Tools"}},
      {false, {"C:\\MyUsersData", "C:\\Program Files", "C:\\ProgramData", "C:\\Tools", "C:\\Users"}},
  };
  for (const auto& s : systems) {
    SetVista(s.vista);
    TDirectoryDialog d(&owner, texts);
    EXPECT_EQ(d.IsVistaOrLater, s.vista);
    EXPECT_EQ(Drives(d), (std::vector<std::string>{"C:\\", "D:\\"}));
    EXPECT_EQ(Listed(d, "C:\\"), s.onC) << s.vista;
    EXPECT_EQ(Listed(d, "D:\\Apps"), std::vector<std::string>{"D:\\Apps\\Tool"});
  }
  // Reading the floppy drive that has no medium must not raise a system error box.
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 0);
}

TEST_F(DirectoryDialogTest, Preselection) {
  const struct {
    bool vista;
    std::string start, selected;
  } cases[] = {
      {false, "C:\\Program Files\\", "C:\\Program Files"},
      {true, "C:\\Program Files\\", "C:\\"},  // not listed on this system: the first drive stays
      {true, "D:\\Apps\\Tool", "D:\\Apps\\Tool"},
      {true, "D:\\Apps\\\\\\", "D:\\Apps"},
      {true, "D:\\", "D:\\"},
      {true, "C:\\Missing", "C:\\"},  // the tree cannot show it
      {true, "E:\\", "C:\\"},
      {true, "N:\\", "C:\\"},
      {true, "\\\\server\\share\\", "C:\\"},
      {true, "", "C:\\"},
  };
  for (const auto& c : cases) {
    SetVista(c.vista);
    TDirectoryDialog d(&owner, texts);
    d.SetInitialFolder(c.start);
    EXPECT_EQ(d.SelectedFolder, c.selected) << c.start;
    EXPECT_EQ(d.pathEdit.Text(), c.selected) << c.start;
    EXPECT_EQ(d.folderTree.Selected().path, c.selected) << c.start;
    EXPECT_TRUE(d.openButton.Enabled());
  }
}

TEST_F(DirectoryDialogTest, NodeWithoutDrivePathIsRefusedWithANotice) {
  TDirectoryDialog d(&owner, texts);
  d.SetInitialFolder("C:\\");
  // Steps: take D:\Apps, then the virtual Computer node, which brings up the notice, then click
  // open.
  backend.QueueModalSteps({
      [&](TForm& f) { THeadlessDriver(backend, f).SelectFolder("ShellTreeView1", "D:\\Apps"); },
      [&](TForm& f) { THeadlessDriver(backend, f).SelectVirtualFolder("ShellTreeView1", "Computer"); },
      [&](TForm& f) { THeadlessDriver(backend, f).Click("Button1"); },
  });
  // This second queued script answers the notice, which runs its own modal loop.
  backend.QueueModal({"click Button1"});  // the notice
  d.ShowModal();

  ASSERT_EQ(backend.ShownModals().size(), 2u);
  const TShownModal& notice = backend.ShownModals()[1];
  EXPECT_EQ(notice.formName, "Dialog1Button");
  EXPECT_EQ(notice.caption, kAppTitle);
  EXPECT_EQ(notice.Text("Label1"), texts.selectError);
  EXPECT_EQ(notice.Text("Button1"), "OK");
  // Back on the folder taken last, which is what the dialog gives.
  EXPECT_EQ(d.folderTree.Selected().path, "D:\\Apps");
  EXPECT_TRUE(d.Accepted);
  EXPECT_EQ(d.SelectedFolder, "D:\\Apps");
  EXPECT_EQ(d.pathEdit.Text(), "D:\\Apps");
}

TEST_F(DirectoryDialogTest, RefusedNodeBeforeAnyFolderAndNoNoticeText) {
  // No fixed drive at all: nothing is selected, the refused node stays, open stays off.
  platform_.Switches().logicalDrives = 0;
  texts.selectError.clear();  // the notice switched off
  TDirectoryDialog d(&owner, texts);
  d.SetInitialFolder("C:\\");
  EXPECT_TRUE(Drives(d).empty());
  backend.QueueModalSteps({
      [&](TForm& f) { THeadlessDriver(backend, f).SelectVirtualFolder("ShellTreeView1", "Computer"); },
      [&](TForm& f) {
        EXPECT_FALSE(d.openButton.Enabled());
        THeadlessDriver(backend, f).PressEnter();  // no default button to press
        THeadlessDriver(backend, f).Click("Button2");
      },
  });
  d.ShowModal();
  // Only the folder dialog came up: with no notice text, the refused node shows no notice.
  EXPECT_EQ(backend.ShownModals().size(), 1u);
  EXPECT_FALSE(d.Accepted);
  EXPECT_EQ(d.SelectedFolder, "");
}

TEST_F(DirectoryDialogTest, AcceptAndCancel) {
  const struct {
    std::string word;
    std::optional<std::string> result;
  } cases[] = {
      {"click Button1", "D:\\Apps"}, {"enter", "D:\\Apps"}, {"click Button2", std::nullopt},
      {"escape", std::nullopt},      {"close", std::nullopt},
  };
  // Every case selects D:\Apps after opening at C:\Tools; open and Enter give that folder, while
  // cancel, Escape and closing give no value.
  for (const auto& c : cases) {
    backend.QueueModalSteps({
        [&](TForm& f) { THeadlessDriver(backend, f).SelectFolder("ShellTreeView1", "D:\\Apps"); },
        [&](TForm& f) { THeadlessDriver(backend, f).Run(c.word); },
    });
    EXPECT_EQ(ShowDirectoryDialog(&owner, texts, "C:\\Tools"), c.result) << c.word;
  }
  // Both steps of every case were used, so each dialog stayed up until its answer.
  EXPECT_FALSE(backend.ModalScriptsLeft());
}

TEST_F(DirectoryDialogTest, LabelsCannotBeEdited) {
  TDirectoryDialog d(&owner, texts);
  d.SetInitialFolder("D:\\Apps");
  bool allowed = true;
  backend.QueueModalSteps({[&](TForm& f) {
    // EditLabel reports whether the tree allowed the label edit; the dialog refuses it, and cancel
    // then ends the loop.
    allowed = THeadlessDriver(backend, f).EditLabel("ShellTreeView1", "D:\\Apps");
    THeadlessDriver(backend, f).Click("Button2");
  }});
  d.ShowModal();
  EXPECT_FALSE(allowed);
}

}  // namespace
