#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "common/uAnsiLowerCase.h"
#include "settings/SettingKeys.h"

namespace {

TEST(SettingKeys, FindsKeysAndFamilyMembersIgnoringCase) {
  struct Case {
    const char* name;
    const char* key;  // null: unknown
  };
  const std::vector<Case> cases = {
      {"ErrorOk", "ErrorOK"},
      {"completelunch", "CompleteLunch"},
      {"CompleteLaunch", nullptr},
      {"Registry0", "Registry"},
      {"Registry31", "Registry"},
      {"Registry32", nullptr},
      {"Registry07", nullptr},  // the program asks for "Registry7" only
      {"ShortcutDesktop5", "ShortcutDesktop"},
      {"ShortcutDesktopText", "ShortcutDesktopText"},
      {"Shortcut", nullptr},
      {"package12", "package"},
      {"package", nullptr},
      {"TopImageTime", "TopImageTime"},
      {"ShortcutDeskTopChecked", "ShortcutDeskTopChecked"},
  };
  for (const Case& c : cases) {
    const TSettingKey* key = FindSettingKey(c.name);
    if (!c.key) {
      EXPECT_EQ(key, nullptr) << c.name;
    } else {
      ASSERT_NE(key, nullptr) << c.name;
      EXPECT_STREQ(key->name, c.key) << c.name;
    }
  }
}

TEST(SettingKeys, TableIsConsistent) {
  std::set<std::string> names;
  for (const TSettingKey& key : SettingKeys()) {
    EXPECT_TRUE(names.insert(FoldCase(key.name)).second) << "twice: " << key.name;
    EXPECT_NE(std::string(key.page), "") << key.name;
  }
  // Every picture set has its folder, its box and its interval key beside it.
  for (const TSettingKey& key : SettingKeys()) {
    if (key.kind != SettingKind::PictureSet) continue;
    EXPECT_TRUE(key.pictureFolder && key.boxHeight > 0) << key.name;
    const TSettingKey* interval = FindSettingKey(std::string(key.name) + "Time");
    ASSERT_NE(interval, nullptr) << key.name;
    EXPECT_EQ(interval->kind, SettingKind::Interval) << key.name;
  }
}

// The README's key list as the table gives it: one line per page, its keys grouped by kind and
// what an absent value gives, in the table's order.
std::vector<std::string> KeyListFromTable() {
  struct Group {
    std::string head;
    std::vector<std::string> names;
  };
  std::vector<std::string> pageOrder;
  std::vector<std::vector<Group>> pages;
  for (const TSettingKey& key : SettingKeys()) {
    std::size_t p = 0;
    while (p < pageOrder.size() && pageOrder[p] != key.page) ++p;
    if (p == pageOrder.size()) {
      pageOrder.push_back(key.page);
      pages.emplace_back();
    }
    std::string head = SettingKindName(key.kind);
    std::string name = "`" + std::string(key.name);
    if (key.kind == SettingKind::PictureSet) {
      head += " from `" + std::string(key.pictureFolder) + "`, box height";
      name += "` (" + std::to_string(key.boxHeight) + ")";
    } else if (key.familySize < 0) {
      name += "N`";
    } else if (key.familySize > 0) {
      name += "0`..`" + std::string(key.name) + std::to_string(key.familySize - 1) + "`";
    } else {
      name += "`";
    }
    head += ", absent: " + std::string(key.absent);
    std::vector<Group>& groups = pages[p];
    std::size_t g = 0;
    while (g < groups.size() && groups[g].head != head) ++g;
    if (g == groups.size()) groups.push_back({head, {}});
    groups[g].names.push_back(name);
  }
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::string line = "- **" + pageOrder[p] + "**: ";
    for (std::size_t g = 0; g < pages[p].size(); ++g) {
      line += (g ? "; " : "") + pages[p][g].head + " \xE2\x80\x94 ";  // an em dash
      for (std::size_t n = 0; n < pages[p][g].names.size(); ++n) line += (n ? ", " : "") + pages[p][g].names[n];
    }
    lines.push_back(line + ".");
  }
  return lines;
}

// The README lists exactly the keys of the table, under their pages, with their kinds, absent
// values, folders and box heights: a key added, renamed or moved on one side only fails here.
TEST(SettingKeys, TheReadmeKeyListIsTheTable) {
  std::ifstream in(std::string(KIT_SOURCE_DIR) + "/README.md", std::ios::binary);
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t section = readme.find("\n### Setting keys\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t end = readme.find("\n#", section + 1);
  std::vector<std::string> listed;
  std::size_t at = section;
  while ((at = readme.find("\n- **", at)) != std::string::npos && at < end) {
    const std::size_t lineEnd = readme.find('\n', at + 1);
    listed.push_back(readme.substr(at + 1, lineEnd - at - 1));
    at = lineEnd;
  }
  const std::vector<std::string> expected = KeyListFromTable();
  ASSERT_EQ(listed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listed[i], expected[i]);
}

}  // namespace
