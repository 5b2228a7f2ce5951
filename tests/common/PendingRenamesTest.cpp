/*
 * Tests WithoutPendingOperation. It takes a list of zero-terminated UTF-16 source and target
 * strings, ended by an extra zero, along with a source path. It returns the list without the
 * matching pair and sets a flag that says whether it removed one.
 */
#include "common/PendingRenames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Both replacements name the same app.dll target. Only the entry whose source matches may go, and
// the other program's entry must stay.
TEST(PendingRenames, OnlyTheFirstPairOfTheSourceGoesAndTheListStaysWellFormed) {
  // A deletion, a replacement of ours, another program's replacement of the same target.
  const std::u16string list = u"\\??\\C:\\Temp\\old.exe\0\0"
                              u"\\??\\C:\\App\\~ist1.tmp\0!\\??\\C:\\App\\app.dll\0"
                              u"\\??\\C:\\Other\\x.tmp\0!\\??\\C:\\App\\app.dll\0"
                              u"\0"s;
  const struct {
    const char* name;
    std::u16string source;
    bool removed;
    std::u16string left;
  } cases[] = {
      {"a replacement, letter case ignored", u"\\??\\c:\\app\\~IST1.tmp",
       true, u"\\??\\C:\\Temp\\old.exe\0\0\\??\\C:\\Other\\x.tmp\0!\\??\\C:\\App\\app.dll\0\0"s},
      {"a deletion", u"\\??\\C:\\Temp\\old.exe", true,
       u"\\??\\C:\\App\\~ist1.tmp\0!\\??\\C:\\App\\app.dll\0\\??\\C:\\Other\\x.tmp\0!\\??\\C:\\App\\app.dll\0\0"s},
      {"a target is never taken for a source", u"!\\??\\C:\\App\\app.dll", false, list},
      {"a prefix is not the path", u"\\??\\C:\\App\\~ist1", false, list},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting the flag at the opposite of the expected value shows that the call writes it both
    // ways.
    bool removed = !c.removed;
    EXPECT_EQ(WithoutPendingOperation(list, c.source, removed), c.left);
    EXPECT_EQ(removed, c.removed);
  }
}

TEST(PendingRenames, AListCutShortIsReadAsFarAsItGoesAndKeptWhole) {
  bool removed = true;
  // The one pair matches and is dropped whole, leaving an empty result with no terminators added.
  const std::u16string noEnd = u"\\??\\C:\\a\0\\??\\C:\\b"s;  // no zero after the target, none after the list
  EXPECT_EQ(WithoutPendingOperation(noEnd, u"\\??\\C:\\a", removed), u""s);
  EXPECT_TRUE(removed);
  const std::u16string sourceOnly = u"\\??\\C:\\a"s;
  // A source without its terminating zero is not matched, and the list comes back unchanged.
  EXPECT_EQ(WithoutPendingOperation(sourceOnly, u"\\??\\C:\\a", removed), sourceOnly);
  EXPECT_FALSE(removed);
  EXPECT_EQ(WithoutPendingOperation(u""s, u"x", removed), u""s);
  EXPECT_FALSE(removed);
}

}  // namespace
