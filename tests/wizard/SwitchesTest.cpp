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
      ParseSwitches(Args({"/silent", "/d=C:\\Apps", "/Type=2", "/shortcuts=Desktop,ALLUSERS", "/log=C:\\t\\i.log", "/NoRestart",
                          "/AllowDowngrade", "/closeApplications"}),
                    1);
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
  EXPECT_TRUE(s.allowDowngrade);
  EXPECT_TRUE(s.closeApplications);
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

namespace {

// Whole command lines as an administrator or a deployment tool writes them, read by the switches'
// own rules. The system's rules would read each \" below as a literal quote and run the folder on
// into the switches after it.
TEST(SwitchesTest, AQuotedFolderEndingInABackslashKeepsTheSwitchesAfterIt) {
  struct Case {
    const char* line;
    const char* folder;  // "" for none
    const char* log;     // "" for none
    const char* refused;
    bool silent;
  };
  const Case cases[] = {
      {R"(I.exe /D="C:\Program Files\Tool\" /S /LOG=C:\t\i.log)", R"(C:\Program Files\Tool\)", R"(C:\t\i.log)", "", true},
      {R"(I.exe /D="C:\x\" /S)", R"(C:\x\)", "", "", true},
      {R"(I.exe /S /D="C:\x\")", R"(C:\x\)", "", "", true},
      {R"(I.exe /LOG="C:\a b\i.log" /D="C:\Program Files\Tool\")", R"(C:\Program Files\Tool\)", R"(C:\a b\i.log)", "", false},
      // Quoted by the system's rules (Wine's start of a program, a tool that escapes): the same.
      {R"(I.exe "/D=C:\Program Files\Tool\\" /S)", R"(C:\Program Files\Tool\)", "", "", true},
      {R"(I.exe /D=C:\"Program Files"\Tool /S)", R"(C:\Program Files\Tool)", "", "", true},
      // Unquoted blanks, as before: the folder runs to the next switch.
      {R"(I.exe /D=C:\Program Files\My App /S)", R"(C:\Program Files\My App)", "", "", true},
      // A quote left open, or a switch inside a value: refused, and /S anywhere still means silent.
      {R"(I.exe /D="C:\Program Files\Tool /S /LOG=C:\t\i.log)", "", "", R"(/D=C:\Program Files\Tool /S /LOG=C:\t\i.log)", true},
      {R"(I.exe /D="C:\Tool /SILENT")", "", "", R"(/D=C:\Tool /SILENT)", true},
      {R"(I.exe /LOG="C:\t\i.log /S")", "", "", R"(/LOG=C:\t\i.log /S)", true},
      {R"(I.exe /D=" /S" /LOG=C:\t\i.log)", "", "", R"(/D= /S)", true},
      {R"(I.exe /S /D="C:\Tool)", R"(C:\Tool)", "", R"(/D=C:\Tool)", true},  // refused all the same
      {R"(I.exe /D="C:\Tool /Q")", R"(C:\Tool /Q)", "", "", false},  // /Q is no switch of ours
      // A Shift-JIS trail byte 0x5C before the closing quote is part of its character.
      {"I.exe /D=\"C:\\\x95\x5C\" /S", "C:\\\x95\x5C", "", "", true},
      {"I.exe /D=\"C:\\\x95\x5C\\\" /S", "C:\\\x95\x5C\\", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TSwitches s = ReadSwitches(c.line, 1);
    EXPECT_EQ(s.folder.value_or(""), c.folder);
    EXPECT_EQ(s.logPath.value_or(""), c.log);
    EXPECT_EQ(s.refused, c.refused);
    EXPECT_EQ(s.silent, c.silent);
  }
}

// A started file hands its switches on as written; the copy's own arguments come first.
TEST(SwitchesTest, TheCopyReadsTheSwitchesAsTheStartedFileWroteThem) {
  const std::string started = R"("C:\Setup Files\Installer.exe" /D="C:\Program Files\Tool\" /S)";
  const TCommandLine line = SplitCommandLine(started);
  ASSERT_EQ(line.args.size(), 3u);
  EXPECT_EQ(line.args[0], R"(C:\Setup Files\Installer.exe)");
  const std::string passedOn = TextFrom(started, line, 1);
  EXPECT_EQ(passedOn, R"(/D="C:\Program Files\Tool\" /S)");
  const std::string copy = R"(C:\Temp\ist1\ist1.exe -remote "C:\Setup Files\Installer.exe" )" + passedOn;
  const TSwitches s = ReadSwitches(copy, 3);
  EXPECT_EQ(s.refused, "");
  EXPECT_TRUE(s.silent);
  EXPECT_EQ(s.folder.value_or(""), R"(C:\Program Files\Tool\)");
  EXPECT_EQ(TextFrom(started, line, 3), "");
  EXPECT_EQ(SplitCommandLine(copy).args[2], R"(C:\Setup Files\Installer.exe)");
}

}  // namespace
