/*
 * Checks that CheckSettingsEncoding names the encoding of a settings text and the offset where its
 * Shift-JIS reading first fails, and that IsShiftJisPair follows the code page's rows. Each table
 * case holds raw bytes, the expected encoding and the expected first bad offset, and one loop
 * checks them all. Failures are reported under each case's name.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/TextEncoding.h"

namespace {

TEST(TextEncoding, NamesTheEncodingOfASettingsFile) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::size_t firstBad;  // npos: the whole text is Shift-JIS
  };
  // "all" marks a text with no bad byte; the check reports such a text with firstBadOffset equal
  // to its length, so the loop maps "all" to the text's size before comparing.
  constexpr std::size_t all = std::string::npos;
  const std::vector<Case> cases = {
      {"ascii", "KeyName=App\r\n", TextEncoding::ShiftJis, all},
      {"empty", "", TextEncoding::ShiftJis, all},
      {"kana and kanji", "A=\x83\x54\x83\x93\x83\x76\x83\x8B\x95\x5C\x8E\xA6", TextEncoding::ShiftJis, all},
      {"half-width katakana", "A=\xB1\xB2", TextEncoding::ShiftJis, all},
      {"nec and ibm extensions, user area", "\x87\x40\xED\x40\xFA\x40\xF0\x40", TextEncoding::ShiftJis, all},
      // Two-byte UTF-8 of Latin letters reads as half-width katakana: both are valid, Shift-JIS wins.
      {"ambiguous", "A=caf\xC3\xA9", TextEncoding::ShiftJis, all},
      // UTF-8 "サンプル" also pairs up as Shift-JIS characters; three-byte sequences decide.
      {"utf-8 japanese", "A=1\r\nB=\xE3\x82\xB5\xE3\x83\xB3\xE3\x83\x97\xE3\x83\xAB", TextEncoding::Utf8, 7},
      {"utf-8 two-byte, no shift-jis", "A=\xC2\x80", TextEncoding::Utf8, 2},
      {"utf-8 mark", "\xEF\xBB\xBFKeyName=App", TextEncoding::Utf8, 0},
      {"utf-16 mark", std::string("\xFF\xFEK\0e\0", 6), TextEncoding::Utf16, 0},
      {"lone 0x80", "A=\x80", TextEncoding::Unknown, 2},
      {"lead byte at the end", "A=\x83", TextEncoding::Unknown, 2},
      {"empty row 0x85", "A=\x85\x40", TextEncoding::Unknown, 2},
      {"past the hiragana", "A=\x82\xF2", TextEncoding::Unknown, 2},
      {"0x7F is no trail", "A=\x88\x7F", TextEncoding::Unknown, 2},
      {"utf-8 overlong is no utf-8", "A=\xE0\x80\xAF", TextEncoding::ShiftJis, all},
      {"utf-8 three-byte form", "A=\xE0\xA0\xAF", TextEncoding::Utf8, 2},
      {"utf-8 surrogate is no utf-8", "A=\xED\xA0\x80", TextEncoding::Unknown, 4},
  };
  for (const Case& c : cases) {
    // The checker takes unsigned bytes, so the chars are reinterpreted in place: bytes above 0x7F
    // are read as 128 to 255, not as negative values.
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const TEncodingCheck check = CheckSettingsEncoding(data, c.bytes.size());
    EXPECT_EQ(check.encoding, c.encoding) << c.name;
    EXPECT_EQ(check.firstBadOffset, c.firstBad == all ? c.bytes.size() : c.firstBad) << c.name;
  }
}

// Each accepted pair sits at the end of a range and is followed by the next trail or row, which
// must be refused, so a range end that is off by one fails here.
TEST(TextEncoding, PairsFollowTheCodePageRows) {
  EXPECT_TRUE(IsShiftJisPair(0x82, 0xA0));   // あ
  EXPECT_TRUE(IsShiftJisPair(0x88, 0x9F));   // 亜, the first kanji
  EXPECT_FALSE(IsShiftJisPair(0x88, 0x9E));
  EXPECT_TRUE(IsShiftJisPair(0x98, 0x72));   // the last of level 1
  EXPECT_FALSE(IsShiftJisPair(0x98, 0x73));
  EXPECT_TRUE(IsShiftJisPair(0xEA, 0xA4));   // the last of level 2
  EXPECT_FALSE(IsShiftJisPair(0xEA, 0xA5));
  EXPECT_TRUE(IsShiftJisPair(0xFC, 0x4B));
  EXPECT_FALSE(IsShiftJisPair(0xFC, 0x4C));
  EXPECT_FALSE(IsShiftJisPair(0xEB, 0x40));
  EXPECT_FALSE(IsShiftJisPair(0xA1, 0x40));  // a half-width katakana leads nothing
}

}  // namespace
