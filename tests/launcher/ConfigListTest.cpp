// The launcher's settings list: how Config.dat is cut into lines and looked up by name, and which
// files it refuses to load.
#include <gtest/gtest.h>

#include "common/TextConvert.h"
#include "launcher/uConfigList.h"
#include "tests/TestSupport.h"

namespace {

TEST(ConfigList, CutsLinesAtEveryBreakAndStopsAtZero) {
  TConfigList c;
  c.LoadFromText(std::string("a\r\n\r\nb\n\rc\rd\n", 12));
  EXPECT_EQ(c.Lines(), (std::vector<std::string>{"a", "", "b", "", "c", "d"}));
  c.LoadFromText(std::string("A=1\0B=2\n", 8));
  EXPECT_EQ(c.Lines(), std::vector<std::string>{"A=1"});
  EXPECT_EQ(c.Value("B"), "");
  c.LoadFromText("");
  EXPECT_TRUE(c.Lines().empty());
}

TEST(ConfigList, FirstLineWithTheNameGivesTheTextAfterItsFirstEquals) {
  TConfigList c;
  // "\x81=" is one double-byte character (lead byte 0x81), so its "=" does not end the name.
  c.LoadFromText(
      "TitleCaption=A=B\r\n"
      "formcaption=  spaced  \r\n"
      "TitleCaption=second\r\n"
      "NoEquals\r\n"
      " AddPath=x\r\n"
      "Empty=\r\n"
      "\x81=X=1\r\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TitleCaption", "A=B"},  {"TITLECAPTION", "A=B"}, {"FormCaption", "  spaced  "},
      {"NoEquals", ""},         {"AddPath", ""},         {" AddPath", "x"},
      {"Empty", ""},            {"Missing", ""},         {"\x81", ""},
      {"\x81=X", "1"},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(c.Value(name), value) << name;
}

TEST(ConfigList, TrimControlsTakesControlsAndSpacesFromBothEndsOnly) {
  EXPECT_EQ(TrimControls(" \t setup\\ disk1 \r"), "setup\\ disk1");
  EXPECT_EQ(TrimControls("   "), "");
  // 0x81 0x40 is the full-width space, a character rather than a blank.
  EXPECT_EQ(TrimControls("\x81\x40x\x81\x40"), "\x81\x40x\x81\x40");
}

class ConfigFileTest : public SandboxTest {};

TEST_F(ConfigFileTest, LoadsAFileAndRefusesWhatIsNoSettingsFile) {
  TConfigList c;
  WriteFile("C/app/Config.dat", "ExcuteApp=setup.exe\r\n");
  ASSERT_TRUE(c.LoadFromFile("C:\\app\\Config.dat"));
  EXPECT_EQ(c.Value("ExcuteApp"), "setup.exe");

  EXPECT_FALSE(c.LoadFromFile("C:\\app\\Missing.dat"));
  EXPECT_TRUE(c.Lines().empty());  // nothing of the earlier file stays
  std::filesystem::create_directories(root_ / "C" / "app" / "Folder.dat");
  EXPECT_FALSE(c.LoadFromFile("C:\\app\\Folder.dat"));
  {
    auto writer = Platform().OpenFile("C:\\app\\Config.dat", FileMode::OpenReadWrite, FileShare::Exclusive);
    EXPECT_FALSE(c.LoadFromFile("C:\\app\\Config.dat"));
  }

  WriteFile("C/app/Big.dat", std::string(TConfigList::kMaxFileBytes, 'x'));
  EXPECT_TRUE(c.LoadFromFile("C:\\app\\Big.dat"));
  WriteFile("C/app/Big.dat", std::string(TConfigList::kMaxFileBytes + 1, 'x'));
  EXPECT_FALSE(c.LoadFromFile("C:\\app\\Big.dat"));
  EXPECT_TRUE(c.Lines().empty());
}

}  // namespace
