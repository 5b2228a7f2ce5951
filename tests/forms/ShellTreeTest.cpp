// The shell folder tree's filter, selection and label-edit events over a stand-in namespace.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/Form.h"
#include "forms/ShellTree.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"

namespace {

class ShellTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.SetShellFolders({
        {"", "Computer", ""},
        {"C:\\", "Local Disk (C:)", "Computer"},
        {"C:\\Apps", "Apps", "C:\\"},
        {"C:\\Users", "Users", "C:\\"},
        {"C:\\Users\\me", "me", "C:\\Users"},
        {"E:\\", "CD (E:)", "Computer"},
        {"", "Control Panel", "Computer"},
    });
    // The filter refuses a folder whose path starts with "E:" or contains "Users"; an empty path
    // passes both tests, so Control Panel is kept, and each offered display name is recorded in
    // order.
    tree.OnAddFolder = [&](TControl&, const TShellNode& f, bool& accept) {
      asked.push_back(f.displayName);
      accept = f.path.rfind("E:", 0) != 0 && f.path.find("Users") == std::string::npos;
    };
    tree.OnChange = [&](TControl&, const TShellNode& n) { changes.push_back(n.path); };
    // Every label edit is refused until a test clears this handler.
    tree.OnEditing = [](TControl&, const TShellNode&, bool& allow) { allow = false; };
  }

  THeadlessBackend backend;
  THeadlessDriver driver{backend};
  TForm form{nullptr, "DirectoryDialog"};
  TShellTreeView& tree = form.Add<TShellTreeView>("ShellTreeView1");
  std::vector<std::string> asked;
  std::vector<std::string> changes;
};

TEST_F(ShellTreeTest, FilterDecidesWhatIsListed) {
  // Computer is never offered to the filter, so it is listed without appearing in asked.
  const auto top = tree.Children(nullptr);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].displayName, "Computer");
  const auto drives = tree.Children(&top[0]);
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].path, "C:\\");
  EXPECT_EQ(drives[1].displayName, "Control Panel");  // no path: the filter decided to keep it
  // Only Apps is left under C:, and Users, being refused, is never opened, so its child me is
  // never offered.
  EXPECT_EQ(tree.Children(&drives[0]).size(), 1u);
  EXPECT_EQ(asked, (std::vector<std::string>{"Local Disk (C:)", "CD (E:)", "Control Panel", "Apps", "Users"}));
}

TEST_F(ShellTreeTest, SelectionReachesOnlyListedFoldersAndRaisesChange) {
  EXPECT_TRUE(tree.SelectPath("C:\\Apps"));
  // The trailing backslash names the same folder: still true, and no second change.
  EXPECT_TRUE(tree.SelectPath("C:\\Apps\\"));  // same folder: no second change
  // Folders the filter refused cannot be selected, so both calls fail and raise no change.
  EXPECT_FALSE(tree.SelectPath("C:\\Users\\me"));
  EXPECT_FALSE(tree.SelectPath("E:\\"));
  EXPECT_EQ(changes, std::vector<std::string>{"C:\\Apps"});
  EXPECT_EQ(tree.Selected().displayName, "Apps");

  form.Show();
  driver.SelectFolder("ShellTreeView1", "C:\\");
  EXPECT_THROW(driver.SelectFolder("ShellTreeView1", "E:\\"), std::logic_error);
  EXPECT_EQ(changes.back(), "C:\\");
  // Refresh drops the selection.
  tree.Refresh();
  EXPECT_FALSE(tree.HasSelection());
}

TEST_F(ShellTreeTest, LabelEditingCanBeRefused) {
  form.Show();
  EXPECT_FALSE(driver.EditLabel("ShellTreeView1", "C:\\Apps"));
  tree.OnEditing = nullptr;
  // With no OnEditing handler the edit is allowed.
  EXPECT_TRUE(driver.EditLabel("ShellTreeView1", "C:\\Apps"));
}

}  // namespace
