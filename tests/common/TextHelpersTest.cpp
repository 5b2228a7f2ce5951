#include <gtest/gtest.h>

#include <cstdio>

#include "common/PathParts.h"
#include "common/Stream.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/CountedString.h"
#include "common/TextConvert.h"

namespace {

// 表 is 0x95 0x5C in Shift-JIS: its trail byte is a backslash.
const std::string kHyou = "\x95\x5C";
// Ａ (full-width A) is 0x82 0x60.
const std::string kFullA = "\x82\x60";

TEST(IsLeadByte, Ranges) {
  for (int b = 0; b < 256; ++b) {
    const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);  // code page 932 ends at 0xFC
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(b)), expected) << b;
  }
}

TEST(FoldCase, OnlySingleByteAsciiLettersChange) {
  EXPECT_EQ(FoldCase("DATA\\Share\\" + kFullA + kFullA + ".dat"), "data\\share\\" + kFullA + kFullA + ".dat");
  // A trail byte that looks like an upper-case letter stays (0x83 0x41 is ア).
  EXPECT_EQ(FoldCase("\x83\x41Z"), "\x83\x41z");
  // A lead byte in the last position is copied alone.
  EXPECT_EQ(FoldCase("AB\x83"), "ab\x83");
  EXPECT_EQ(FoldCase("\xC0\xDF"), "\xC0\xDF");  // no accented letters, no locale rules
}

struct SplitCase {
  std::string text;
  std::string separator;
  bool skipBlanks;
  bool cutComments;
  int minCount;
  std::vector<std::string> fields;
};

TEST(SplitFields, Table) {
  const std::vector<SplitCase> cases = {
      {"", ",", false, false, 0, {}},
      {"", ",", false, false, 3, {"", "", ""}},
      {"a,b", ",", false, false, 0, {"a", "b"}},
      {"a,,b", ",", false, false, 0, {"a", "", "b"}},
      {"a,", ",", false, false, 0, {"a", ""}},
      {",", ",", false, false, 0, {"", ""}},
      {"a,b", ",", false, false, 3, {"a", "b", ""}},
      {"\"x,y\",z", ",", false, false, 0, {"\"x,y\"", "z"}},
      {"f(a,b),c", ",", false, false, 0, {"f(a,b)", "c"}},
      {"a)b,c", ",", false, false, 0, {"a)b,c"}},
      {"a,\"b,", ",", false, false, 0, {"a", "\"b,", ""}},
      {"a\r\nb", ",", false, false, 0, {"a", "b"}},
      {"a,\r\n", ",", false, false, 0, {"a", ""}},
      {" a , b ", ",", true, false, 0, {"a", "b"}},
      {"a,b//c,d", ",", false, true, 0, {"a", "b"}},
      {"\"a//b\",c", ",", false, true, 0, {"\"a"}},  // the comment test comes before quotes
      {"a\rb,c", ",", false, false, 0, {"a\rb", "c"}},  // a lone CR is an ordinary character
      {"[a,\r\nb],c", ",", false, false, 0, {"[a,", "b]", "c"}},  // CR LF splits inside brackets too
      {"C:\\" + kHyou + "\\x", "\\", false, false, 0, {"C:", kHyou, "x"}},
      {"a\\b\x95", "\\", false, false, 0, {"a", "b\x95"}},  // a lone lead byte at the end
      {"a" + kHyou + "b" + kHyou + "c", kHyou, false, false, 0, {"a", "b", "c"}},  // double-byte separator
      {"\x95\\", "\\", false, false, 0, {"\x95\\"}},  // the trail byte never splits, nor counts as trailing
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitFields(c.separator, c.text, {.skipBlanks = c.skipBlanks, .cutComments = c.cutComments, .minCount = c.minCount}), c.fields)
        << "text: " << c.text;
  }
}

TEST(TStringWriter, CapacityFollowsTheLastReservedLength) {
  TStringWriter w;
  EXPECT_EQ(w.Capacity(), 128);
  for (const auto& [reserve, capacity] : std::vector<std::pair<int, int>>{{0, 128}, {127, 128}, {128, 256}, {-5, 128}, {300, 384}}) {
    w.Reserve(reserve);
    EXPECT_EQ(w.Capacity(), capacity) << reserve;
  }
  w.Clear();
  const std::string run(200, 'x');
  w.Append(run.c_str());
  EXPECT_EQ(w.Capacity(), 256);
  EXPECT_EQ(w.GetText(), run);
  w.Append("ab\0cd");  // stops at the zero byte
  EXPECT_EQ(w.GetText(), run + "ab");
  w.Clear();
  EXPECT_EQ(w.Capacity(), 128);
  EXPECT_EQ(w.GetText(), "");
}

TEST(CountedString, WriteAndReadBack) {
  TMemoryStream s;
  WriteCountedString(&s, "");
  WriteCountedString(&s, "abc");
  WriteCountedString(&s, std::string("a\0b", 3));
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0, 0, 3, 0, 'a', 'b', 'c', 3, 0, 'a', 0, 'b'}));
  s.Seek(0);
  std::string text = "unchanged";
  EXPECT_TRUE(ReadCountedString(&s, text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ReadCountedString(&s, text));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(ReadCountedString(&s, text));
  EXPECT_EQ(text, std::string("a\0b", 3));
  WriteCountedString(nullptr, "x");  // does nothing
  std::string kept = "kept";
  EXPECT_FALSE(ReadCountedString(nullptr, kept));
  EXPECT_EQ(kept, "kept");
  EXPECT_THROW(WriteCountedString(&s, std::string(65536, 'x')), EStreamError);
}

TEST(CountedString, TruncatedInputTakesNothingFromOutside) {
  const std::vector<std::vector<std::uint8_t>> inputs = {{}, {5}, {5, 0, 'a', 'b'}, {0xFF, 0xFF}};
  for (const auto& bytes : inputs) {
    TMemoryStream s(bytes);
    std::string text = "old";
    EXPECT_FALSE(ReadCountedString(&s, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST(ReplaceAllNoCase, CaseAndCharacterBoundaries) {
  EXPECT_EQ(ReplaceAllNoCase("%%%Dir\\x %%%DIR", "%%%dir", "C:\\P"), "C:\\P\\x C:\\P");
  // The inserted value is not searched again.
  EXPECT_EQ(ReplaceAllNoCase("aXa", "a", "aa"), "aaXaa");
  // A trail byte never starts a match: 0x83 0x41 holds 'A' as its trail byte.
  EXPECT_EQ(ReplaceAllNoCase("\x83\x41" "A", "a", "b"), "\x83\x41" "b");
  EXPECT_EQ(ReplaceAllNoCase(kHyou + "\\", "\\", "/"), kHyou + "/");
  EXPECT_EQ(ReplaceAllNoCase("abc", "", "x"), "abc");
}

TEST(PathParts, FolderNameAndDrive) {
  struct Case {
    std::string path, folder, folderAtBackslash, name, drive;
  };
  const std::vector<Case> cases = {
      {"C:\\Program Files\\App\\setup.exe", "C:\\Program Files\\App\\", "C:\\Program Files\\App\\", "setup.exe", "C:"},
      {"C:setup.exe", "C:", "", "setup.exe", "C:"},
      {"\\\\server\\share\\dir\\f.txt", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir\\", "f.txt", "\\\\server\\share"},
      {"\\\\server\\share", "\\\\server\\", "\\\\server\\", "share", "\\\\server\\share"},
      {"setup.exe", "", "", "setup.exe", ""},
      {"D:\\" + kHyou, "D:\\", "D:\\", kHyou, "D:"},  // the trail byte 0x5C is no separator
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FolderPartAtBackslash(c.path), c.folderAtBackslash) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(DrivePart(c.path), c.drive) << c.path;
  }
  EXPECT_EQ(WithTrailingBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\" + kHyou), "C:\\" + kHyou + "\\");
  EXPECT_EQ(WithTrailingBackslash(""), "");
}

TEST(PathParts, LevelsSplitAtEveryBackslashOnly) {
  struct Case {
    std::string path;
    std::vector<std::string> levels;
    bool endsWithBackslash;
  };
  const std::vector<Case> cases = {
      {"C:\\Apps\\Tool\\", {"C:", "Apps", "Tool", ""}, true},
      {"Tool", {"Tool"}, false},
      {"", {}, false},
      {"\\", {"", ""}, true},
      // A bracket left open in a folder name does not join the levels after it.
      {"C:\\Games (old\\Tool\\", {"C:", "Games (old", "Tool", ""}, true},
      {"a\\" + kHyou, {"a", kHyou}, false},
      {kHyou + "\\", {kHyou, ""}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathLevels(c.path), c.levels) << c.path;
    EXPECT_EQ(EndsWithBackslash(c.path), c.endsWithBackslash) << c.path;
  }
}

}  // namespace

namespace {

TEST(PathParts, StaysInsideFolder) {
  const std::string kHyou = "\x95\x5c";  // 表: its trail byte is a backslash
  const std::string kSo = "\x83\x5c";    // ソ
  struct Case {
    std::string path;
    bool inside;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"bin\\tool.exe", true},
      {"a..b\\c.txt", true},
      {".hidden\\x", true},
      {kHyou + "\\" + kSo + ".txt", true},
      {"..\\payload.dll", false},
      {"bin\\..\\..\\x", false},
      {"bin/../x", false},
      {"bin\\..", false},
      {"bin\\ ..\\x", false},
      {"bin\\... \\x", false},
      {"\\Windows\\x.dll", false},
      {"/etc/x", false},
      {"C:\\x", false},
      {"c:x", false},
      {"file.txt:stream", false},
      {"a\x93:stream", false},  // a lead byte does not hide the ":" that follows it
      // A trail byte 0x5C does not end a level: the level is 表.. (a name), not "..".
      {kHyou + "..", true},
      // 0xFD-0xFF are no lead bytes: the "\" after one separates levels, as the system reads it.
      {"\xFD\\..\\x", false},
      {"\xFF\\..", false},
      {"\xFC\\..", true},  // 0xFC is a lead byte: 0xFC 0x5C is one character of the level
  };
  for (const Case& c : cases) EXPECT_EQ(StaysInsideFolder(c.path), c.inside) << c.path;
}

// The system's own form of a path: "\\" and "/" cut levels, trailing blanks and dots climb too.
TEST(PathParts, StaysInsideFolderInTheSystemsForm) {
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"", true},          {u"bin\\tool.exe", true}, {u"a..b\\c", true},    {u"\u8868\\x", true},
      {u"..\\x", false},  {u"bin/../x", false},     {u"bin\\. .\\x", false}, {u"bin\\..", false},
      {u"\\Windows", false}, {u"/x", false},        {u"c:x", false},         {u"a\uFF3C..", true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(StaysInsideFolder(std::u16string_view(cases[i].first)), cases[i].second) << "case " << i;
  }
}

TEST(HexText, WritesWhatPrintfsUpperCaseHexWrites) {
  for (const std::uint32_t value : {0u, 9u, 0xAu, 0x10u, 0xFFFFu, 0x1234ABCDu, 0xFFFFFFFFu}) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%X", static_cast<unsigned>(value));
    EXPECT_EQ(HexText(value), expected) << value;
  }
}

}  // namespace
