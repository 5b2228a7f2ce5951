#include "wizard/Switches.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Args(std::initializer_list<const char*> rest) {
  std::vector<std::string> args{"Installer.exe"};
  for (const char* a : rest) args.emplace_back(a);
  return args;
}

TEST(SwitchesTest, ReadsEverySwitchIgnoringCase) {
  const TSwitches s =
      ParseSwitches(Args({"/silent", "/d=C:\\Apps", "/Type=2", "/shortcuts=Desktop,ALLUSERS", "/log=C:\\t\\i.log", "/NoRestart"}), 1);
  EXPECT_EQ(s.refused, "");
  EXPECT_TRUE(s.silent);
  EXPECT_EQ(s.folder.value_or("?"), "C:\\Apps");
  EXPECT_EQ(s.type.value_or(-1), 2);
  ASSERT_TRUE(s.shortcuts.has_value());
  EXPECT_FALSE(s.shortcuts->programs);
  EXPECT_TRUE(s.shortcuts->desktop);
  EXPECT_FALSE(s.shortcuts->startup);
  EXPECT_TRUE(s.shortcuts->allUsers);
  EXPECT_EQ(s.logPath.value_or("?"), "C:\\t\\i.log");
  EXPECT_TRUE(s.noRestart);
}

TEST(SwitchesTest, NothingGivenLeavesTheSettingsInCharge) {
  const TSwitches s = ParseSwitches(Args({}), 1);
  EXPECT_EQ(s.refused, "");
  EXPECT_FALSE(s.silent);
  EXPECT_FALSE(s.folder || s.type || s.shortcuts || s.logPath);
  EXPECT_TRUE(ParseSwitches(Args({"/S"}), 1).silent);
}

TEST(SwitchesTest, AFolderWithBlanksWorksQuotedOrNot) {
  // Unquoted, the system splits it at its blanks: the pieces up to the next switch belong to it.
  EXPECT_EQ(ParseSwitches(Args({"/D=C:\\Program", "Files\\My", "App", "/S"}), 1).folder.value_or("?"),
            "C:\\Program Files\\My App");
  EXPECT_TRUE(ParseSwitches(Args({"/D=C:\\Program", "Files", "/S"}), 1).silent);
  EXPECT_EQ(ParseSwitches(Args({"/D=C:\\Program Files\\My App"}), 1).folder.value_or("?"), "C:\\Program Files\\My App");
}

TEST(SwitchesTest, ShortcutsMayBeNone) {
  const TSwitches s = ParseSwitches(Args({"/SHORTCUTS="}), 1);
  EXPECT_EQ(s.refused, "");
  ASSERT_TRUE(s.shortcuts.has_value());
  EXPECT_FALSE(s.shortcuts->programs || s.shortcuts->desktop || s.shortcuts->startup || s.shortcuts->allUsers);
}

TEST(SwitchesTest, RefusesWhatItDoesNotKnowAndNamesIt) {
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  };
  const Case cases[] = {
      {{"/Q"}, "/Q"},
      {{"/S", "/SILENTLY"}, "/SILENTLY"},
      {{"stray"}, "stray"},
      {{"/D="}, "/D="},
      {{"/TYPE=x"}, "/TYPE=x"},
      {{"/TYPE=-1"}, "/TYPE=-1"},
      {{"/TYPE="}, "/TYPE="},
      {{"/TYPE=1234567"}, "/TYPE=1234567"},
      {{"/SHORTCUTS=desktop,menu"}, "/SHORTCUTS=desktop,menu"},
      {{"/SHORTCUTS=desktop,"}, "/SHORTCUTS=desktop,"},
      {{"/LOG="}, "/LOG="},
      {{"-S"}, "-S"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"Installer.exe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(ParseSwitches(args, 1).refused, c.refused) << c.args.front();
  }
}

TEST(SwitchesTest, ACopysOwnArgumentsComeBeforeTheSwitches) {
  const std::vector<std::string> args{"copy.exe", "-remote", "D:\\Setup\\Installer.exe", "/S", "/TYPE=1"};
  const TSwitches s = ParseSwitches(args, 3);
  EXPECT_EQ(s.refused, "");
  EXPECT_TRUE(s.silent);
  EXPECT_EQ(s.type.value_or(-1), 1);
}

}  // namespace
