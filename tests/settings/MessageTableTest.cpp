/*
 * Checks how a message table parses name=value text: lookup by whole name ignoring case, line
 * splitting, in-place edits with Store, package blocks, and integer and switch values. It also
 * checks that a backslash is added to the default folder. The last test shows that data files load
 * from beside the executable only when no pack is given, and only from the pack when one is.
 */
#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include "common/TextConvert.h"
#include "pack/uFilePack.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"

namespace {

TEST(MessageTable, LookupTakesTheFirstLineWhoseWholeNameMatchesIgnoringCase) {
  const TMessageTable table(
      "ApplicationName =X\r\nApplicationName=A\r\nAPPLICATIONNAME=B\r\nCompleteLunch=a=b\r\n"
      "FormCaption= lead\r\n//KeyName=Hidden\r\nNoEquals\r\n");
  // The first line's name ends in a space, so it is not a whole match, and A wins over the later
  // B.
  EXPECT_EQ(table.Value("ApplicationName"), "A");
  EXPECT_EQ(table.Value("applicationname"), "A");
  EXPECT_EQ(table.Value("CompleteLunch"), "a=b");
  EXPECT_EQ(table.Value("FormCaption"), " lead");
  // The commented line's name includes the slashes, and a line without an equals sign has no
  // value; both read as empty, as a missing name does, which Has tells apart.
  EXPECT_EQ(table.Value("KeyName"), "");
  EXPECT_EQ(table.Value("NoEquals"), "");
  EXPECT_FALSE(table.Has("Missing"));
}

TEST(MessageTable, LineEndsOfEveryKindCutTheSameLinesAndAZeroByteEndsTheText) {
  const std::vector<std::string> expected = {"A=1", "", "B=2", "C"};
  // A closing line end adds no empty line, but a blank line in between is kept.
  EXPECT_EQ(TMessageTable("A=1\r\n\r\nB=2\r\nC").Lines(), expected);
  EXPECT_EQ(TMessageTable("A=1\n\nB=2\nC\n").Lines(), expected);
  EXPECT_EQ(TMessageTable("A=1\r\rB=2\rC\r").Lines(), expected);
  // Everything from the zero byte on is dropped, even mid-line, as the next case shows.
  EXPECT_EQ(TMessageTable(std::string("A=1\r\n\r\nB=2\r\nC\r\nD=3") + std::string("\0E=4", 4)).Lines().size(), 5u);
  EXPECT_EQ(TMessageTable(std::string("A=1\nB=\0002\nC=3", 13)).Lines(), (std::vector<std::string>{"A=1", "B="}));
}

// Names outside ASCII go to the platform's locale comparison.
class MessageTableLocale : public TempFolderTest {};

TEST_F(MessageTableLocale, JapaneseNamesAreFound) {
  const TMessageTable table("\x90\xBB\x95\x69=v\r\n");  // 製品=v
  EXPECT_EQ(table.Value("\x90\xBB\x95\x69"), "v");
  // A prefix of the name is not a match.
  EXPECT_EQ(table.Value("\x90\xBB"), "");
}

TEST(MessageTable, StoreReplacesTheFirstMatchOrAppends) {
  TMessageTable table("x=1\r\nX=2\r\n");
  table.Store("X", "9");
  table.Store("y", "3");
  // The first match is rewritten with the spelling passed in, the second x line is left alone, and
  // a new name is appended.
  EXPECT_EQ(table.Lines(), (std::vector<std::string>{"X=9", "X=2", "y=3"}));
}

TEST(MessageTable, PackageBlocks) {
  const TMessageTable table(
      "package0=\r\n{\r\n0,Data\\A\\,0\r\n}\r\n"
      "package1=x\r\n{\r\n  //note\r\n  0,Data\\Program\\*.*,0\r\n\r\n}\r\n"
      "package2\r\n1,x,0\r\n}\r\n"
      "package3=\r\n// only comments\r\n}\r\n"
      "package4=\r\n1,a,0\r\n\t2,b,1 \r\n");
  // Blank lines and comment lines are dropped, and the remaining lines are trimmed.
  EXPECT_EQ(*table.ReadPackageBlock(1), std::vector<std::string>{"0,Data\\Program\\*.*,0"});
  EXPECT_EQ(*table.ReadPackageBlock(0), std::vector<std::string>{"0,Data\\A\\,0"});
  EXPECT_FALSE(table.ReadPackageBlock(2));  // "package2" without "=" opens nothing
  // A block with no entries reads as absent, not as an empty list.
  EXPECT_FALSE(table.ReadPackageBlock(3));
  EXPECT_FALSE(table.ReadPackageBlock(5));
  // An unclosed block ends with the table.
  EXPECT_EQ(*table.ReadPackageBlock(4), (std::vector<std::string>{"1,a,0", "2,b,1"}));
}

TEST(MessageTable, ValueConventions) {
  const TMessageTable table(
      "Def=12\r\nBad=12x\r\nBlank= 7\r\nHex=$1F\r\nHuge=99999999999\r\nNeg=-5\r\n"
      "On=TRUE\r\nOnBlank=true \r\nOffWord=false\r\nOffNo=no\r\n");
  // The whole value must parse. A leading space and a $ hex prefix are allowed ($1F is 31), and
  // 99999999999 falls back to the default.
  EXPECT_EQ(table.Integer("Def", 5000), 12);
  EXPECT_EQ(table.Integer("Bad", 5000), 5000);
  EXPECT_EQ(table.Integer("Blank", 5000), 7);
  EXPECT_EQ(table.Integer("Hex", 5000), 31);
  EXPECT_EQ(table.Integer("Huge", 5000), 5000);
  EXPECT_EQ(table.Integer("Neg", 5000), -5);
  EXPECT_EQ(table.Integer("Missing", 5000), 5000);
  EXPECT_TRUE(table.SwitchOn("On"));
  // The trailing space keeps true from counting as on; for SwitchNotOff only false is off, so no
  // and a missing name are not off.
  EXPECT_FALSE(table.SwitchOn("OnBlank"));
  EXPECT_FALSE(table.SwitchNotOff("OffWord"));
  EXPECT_TRUE(table.SwitchNotOff("OffNo"));
  EXPECT_TRUE(table.SwitchNotOff("Missing"));
  // The 64-bit parse covers the full signed range; one past the maximum, an empty string or a lone
  // minus sign gives the default.
  EXPECT_EQ(StrToInt64Def("99999999999", 0), 99999999999);
  EXPECT_EQ(StrToInt64Def("-9223372036854775808", 0), INT64_MIN);
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 1), 1);
  EXPECT_EQ(StrToIntDef("", 3), 3);
  EXPECT_EQ(StrToIntDef("-", 3), 3);
}

TEST(MessageTable, DefaultFolderGetsItsBackslash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Apps", "C:\\Apps\\"}, {"C:\\Apps\\", "C:\\Apps\\"}, {"", ""},
      {"C:\\\x95\x5C", "C:\\\x95\x5C\\"},  // 表: its trail byte is no backslash
  };
  for (const auto& [value, expected] : cases) {
    TMessageTable table("DirectorySettingDefDir=" + value + "\r\n");
    // A backslash is added only when the value does not already end in one; an empty value stays
    // empty.
    table.AppendDefDirBackslash();
    EXPECT_EQ(table.Value("DirectorySettingDefDir"), expected) << value;
  }
}

class DataFilesTest : public SandboxTest {};

TEST_F(DataFilesTest, ReadsBesideTheExecutableWithoutAPackAndOnlyThePackWithOne) {
  WriteFile("C/Setup/Data/Share/MessageData.dat", std::string("ApplicationName=disk\r\n"));
  const std::string folder = "C:\\Setup\\";
  // With no pack, a file loads from the folder joined with the relative path, as a stream at
  // position 0 holding all 22 bytes.
  const TDataFiles disk(nullptr, folder);
  auto stream = disk.Load("Data\\Share\\MessageData.dat");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Position(), 0);
  EXPECT_EQ(stream->Size(), 22);
  EXPECT_FALSE(disk.Load("Data\\Share\\Missing.dat"));

  {
    // The scope closes the writer before the same executable is opened to read the pack.
    TFilePack writer("C:\\Setup\\own.exe", PackOpen::Write, 0, 0);
    TMemoryStream content(std::vector<std::uint8_t>{'A', '=', 'p'});
    writer.Add("Data\\Share\\MessageData.dat", content, true, true);
    TMemoryStream other(std::vector<std::uint8_t>{'x'});
    writer.Add("Data\\Install\\Top1.bmp", other, false, false);
    writer.Save();
  }
  TFilePack pack("C:\\Setup\\own.exe", PackOpen::Read, 0, 0);
  const TDataFiles packed(&pack, folder);
  auto fromPack = packed.Load("Data\\Share\\MessageData.dat");
  ASSERT_TRUE(fromPack);
  EXPECT_EQ(fromPack->Size(), 3);
  // Names in the pack match ignoring case.
  EXPECT_TRUE(packed.Load("DATA\\INSTALL\\TOP1.BMP"));
  // The file on disk is not consulted when the pack lacks the entry.
  WriteFile("C/Setup/Data/Share/OnlyOnDisk.dat", std::string("x"));
  EXPECT_FALSE(packed.Load("Data\\Share\\OnlyOnDisk.dat"));
}

}  // namespace
