/*
 * Collects the settings and media names that packtool build refuses. Package block paths,
 * DestDirectory, ShortcutMenuName and the shortcut entries are each tested with the path helpers.
 * Media files are tested against what the uninstall record can hold.
 */
#include "tools/packtool/SettingsCheck.h"

#include "common/PathParts.h"
#include "engine/InstallList.h"
#include "engine/UninstallRecord.h"
#include "engine/uShortcut.h"
#include "packager/ReleaseBuilder.h"
#include "settings/MessageTable.h"

namespace {

constexpr int kPackageBlocks = 256;   // install types are numbered far below this
constexpr int kShortcutEntries = 32;  // <family>0 to <family>31

}  // namespace

std::vector<std::string> SettingsPathProblems(const TMessageTable& settings) {
  std::vector<std::string> problems;
  const auto check = [&](const std::string& where, const std::string& path) {
    if (!StaysInsideFolder(path)) problems.push_back(where + " leads outside its folder");
  };
  // Block numbers 0 to 255 are probed, and absent blocks are skipped.
  for (int n = 0; n < kPackageBlocks; ++n) {
    const auto block = settings.ReadPackageBlock(n);
    if (!block) continue;
    for (const std::string& line : *block) {
      // Only the path parsed out of each install list line is checked, while the message quotes
      // the whole line.
      check("package" + std::to_string(n) + " line \"" + line + "\"", ParseInstallListLine(line).path);
    }
  }
  // DestDirectory and ShortcutMenuName are checked as they stand, even when empty.
  check("DestDirectory=" + settings.Value("DestDirectory"), settings.Value("DestDirectory"));
  check("ShortcutMenuName=" + settings.Value("ShortcutMenuName"), settings.Value("ShortcutMenuName"));
  for (const char* family : {"Shortcut", "ShortcutDesktop", "ShortcutStartup"}) {
    for (int n = 0; n < kShortcutEntries; ++n) {
      const std::string name = family + std::to_string(n);
      const std::string value = settings.Value(name);
      // Empty shortcut entries are skipped, so gaps among 0 to 31 are allowed.
      if (!value.empty() && !ShortcutNameStaysInside(value)) {
        problems.push_back(name + "=" + value + " puts its link outside its folder");
      }
    }
  }
  return problems;
}

std::vector<std::string> MediaNameProblems(const std::string& mediaFolder) {
  std::vector<std::string> files;
  ListTreeFiles(mediaFolder, std::string(), files, DotNames::Keep);
  std::vector<std::string> problems;
  for (const std::string& name : files) {
    if (!record::RecordCanHold(name, 0)) {
      problems.push_back("\"" + name + "\" cannot be recorded for the uninstaller (a comma, bracket or quote)");
    }
  }
  return problems;
}
