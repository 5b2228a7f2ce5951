// The exact, Shift-JIS aware substring search.
#include <gtest/gtest.h>

#include "common/uAnsiLowerCase.h"

namespace {

TEST(FindText, MatchesStartAndEndOnCharacterBoundaries) {
  const std::size_t npos = std::string::npos;
  const struct {
    std::string text, pattern;
    std::size_t from, expected;
  } cases[] = {
      {"C:\\My Documents", "My Documents", 0, 3},
      {"C:\\my documents", "My Documents", 0, npos},  // letter case counts
      {"\x83My", "My", 0, npos},                      // "M" is the trail byte of 0x83 0x4D
      {"a\x95\x5C}", "}", 0, 3},
      {"a\x81}}", "}", 0, 3},                  // 0x81 0x7D is one character
      {"\x95\x5C\x95\x5C", "\x5C\x95", 0, npos},  // across two characters
      {"x\x95", "\x95", 0, 1},                  // a lone lead byte at the end
      {"\x95\x5C", "\x95", 0, npos},            // not half of a character
      {"abab", "ab", 1, 2},
      {"ab", "", 1, 1},
      {"ab", "abc", 0, npos},
  };
  for (const auto& c : cases) EXPECT_EQ(FindText(c.text, c.pattern, c.from), c.expected) << c.text;
}

}  // namespace
