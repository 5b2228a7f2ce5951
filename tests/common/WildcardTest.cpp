#include "common/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "ア" is 0x83 0x41: its trail byte reads as "A". "a" in full width is 0x82 0x81.
const std::string kA = "\x83\x41";
const std::string kFullA = "\x82\x81";

TEST(WildcardTest, MatchesAsTheSystemDoes) {
  const struct {
    std::string pattern, name;
    bool matches;
  } cases[] = {
      {"*", "anything.txt", true},
      {"*.*", "noextension", true},
      {"*.txt", "A.TXT", true},  // letter case ignored
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "txt", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"*a*b", "xaybzb", true},
      {"*a*b", "xaybzc", false},
      {"a*", "", false},
      {"", "", true},
      {"", "a", false},
      // "x.*" also matches a name without a dot, and only then.
      {"readme.*", "README", true},
      {"readme.*", "readme.txt", true},
      {"readme.*", "readmex", false},
      {"a.*", "a.b.c", true},
      // Shift-JIS: "?" is one whole character, a trail byte is never a character of its own.
      {"?.txt", kA + ".txt", true},
      {"??.txt", kA + ".txt", false},
      {"*A", kA, false},
      {"*A", "x" + kA + "A", true},
      {"?A", kA, false},
      {kA + "*", kA + "b.dat", true},
      // Double-byte characters are compared as they are: no fold of their trail byte.
      {kA + ".txt", "\x83\x61.txt", false},
      {kFullA, "a", false},
      // Backtracking over many stars ends (and fails) without trying every split.
      {"*a*a*a*a*a*a*a*a*a*a*b", std::string(200, 'a'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatchNoCase(c.pattern, c.name), c.matches) << '"' << c.pattern << "\" vs \"" << c.name << '"';
  }
}

}  // namespace
