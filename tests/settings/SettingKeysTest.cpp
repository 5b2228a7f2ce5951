#include <gtest/gtest.h>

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

}  // namespace
