// Install list lines: disk, path and keep flag as the field splitter and the number rule give them.
#include <gtest/gtest.h>

#include "engine/InstallList.h"

namespace {

TEST(InstallList, LinesReadAsDiskPathAndKeepFlag) {
  struct Case {
    std::string line;
    std::int32_t disk;
    std::string path;
    std::int32_t keep;
  };
  const std::vector<Case> cases = {
      {"0,Program\\,0", 0, "Program\\", 0},
      {"-1,Readme.txt,1", -1, "Readme.txt", 1},
      {"2,Data\\*.dat,01", 2, "Data\\*.dat", 1},
      {"3", 3, "", 0},            // one field: padded
      {"x", 0, "", 0},            // an unreadable disk reads 0
      {"", 0, "", 0},
      {"1,a.txt", 1, "a.txt", 0},  // no keep field
      {"1,a.txt,2,extra,more", 1, "a.txt", 2},
      // Blanks are kept: in the path they belong to it, around a number they make it unreadable.
      {"1, a b.txt ,1", 1, " a b.txt ", 1},
      {" 1,a.txt,1 ", 0, "a.txt", 0},
      // Only decimal numbers count.
      {"$10,a.txt,0x1", 0, "a.txt", 0},
      {"+4,a.txt,-2", 4, "a.txt", -2},
      {"99999999999,a.txt,1", 0, "a.txt", 1},
      // Commas inside brackets or quotes do not split; the brackets and quotes stay.
      {"1,Setup (a,b)\\x.txt,1", 1, "Setup (a,b)\\x.txt", 1},
      {"1,\"a,b.txt\",1", 1, "\"a,b.txt\"", 1},
      {"0,,1", 0, "", 1},
  };
  for (const Case& c : cases) {
    const TInstallListLine parsed = ParseInstallListLine(c.line);
    EXPECT_EQ(parsed.disk, c.disk) << c.line;
    EXPECT_EQ(parsed.path, c.path) << c.line;
    EXPECT_EQ(parsed.keep, c.keep) << c.line;
  }
}

}  // namespace
