/*
 * Reads install list lines and turns a line's source path into file names relative to the source
 * root. ParseInstallListLine splits the line at commas and reads the disk and keep fields through
 * ReadListNumber. ExpandInstallPath gives a path ending in "\" to TNameCollector::AddTree and any
 * other path to AddMatches, then returns the names collected. Names the system gave as
 * unconvertible go to the optional unheld list, or are dropped when none is given.
 */
#include "engine/InstallList.h"

#include <vector>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "platform/Platform.h"

std::int32_t ReadListNumber(const std::string& field) {
  // A lone "+" or "-" leaves i at the end and so reads as 0, as does an empty field, where i is 0
  // and the size is 0.
  std::size_t i = (!field.empty() && (field[0] == '+' || field[0] == '-')) ? 1 : 0;
  if (i == field.size()) return 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
  }
  // What is left is a plain decimal number; the general conversion checks its range.
  return StrToIntDef(field, 0);
}

TInstallListLine ParseInstallListLine(const std::string& line) {
  // minCount 3 pads short lines, so fields[0] to fields[2] always exist.
  const std::vector<std::string> fields = SplitFields(",", line, {.minCount = 3});
  TInstallListLine parsed;
  parsed.disk = ReadListNumber(fields[0]);
  parsed.path = fields[1];
  parsed.keep = ReadListNumber(fields[2]);
  return parsed;
}

namespace {

class TNameCollector {
 public:
  explicit TNameCollector(const std::string& sourceRoot) : sourceRoot_(sourceRoot) {}
  // Every file matching the pattern; a plain name stands for itself even when it is not there.
  void AddMatches(const std::string& pattern) {
    const std::string folder = FolderPart(pattern);
    const std::vector<FindEntry> found = Platform().FindFiles(pattern);
    // A plain name with no match is still added, so a missing file reaches the copy as a name and
    // not as silence.
    if (NamePart(pattern).find_first_of("*?") == std::string::npos && found.empty()) {
      Add(pattern, false);
      return;
    }
    for (const FindEntry& e : found) {
      // Patterns never descend: folders that match are skipped.
      if (IsDotEntry(e.name) || (e.attributes & attr::Directory)) continue;
      Add(folder + e.name, e.source == NameSource::Unconvertible);
    }
  }
  void AddTree(const std::string& folder, bool folderUnheld) {
    for (const FindEntry& e : Platform().FindFiles(folder + "*.*")) {
      if (IsDotEntry(e.name)) continue;
      // Once a folder's name is unconvertible, every file below it is unheld too, whatever its own
      // name.
      const bool lost = folderUnheld || e.source == NameSource::Unconvertible;
      if (e.attributes & attr::Directory) {
        AddTree(folder + e.name + "\\", lost);
      } else {
        Add(folder + e.name, lost);
      }
    }
  }
  std::vector<std::string> names;
  std::vector<std::string>* unheld = nullptr;

 private:
  void Add(const std::string& fullName, bool notHeld) {
    // Removes sourceRoot wherever it occurs, ignoring letter case, leaving the name relative to
    // the root.
    std::string name = ReplaceAllNoCase(fullName, sourceRoot_, "");
    if (!notHeld) {
      names.push_back(std::move(name));
    } else if (unheld) {
      unheld->push_back(std::move(name));
    }
  }
  // Only a reference: the collector must not outlive the root string, which ExpandInstallPath
  // holds for the whole call.
  const std::string& sourceRoot_;
};

}  // namespace

std::vector<std::string> ExpandInstallPath(const std::string& sourceRoot, const std::string& path,
                                           std::vector<std::string>* unheld) {
  TNameCollector collector(sourceRoot);
  collector.unheld = unheld;
  if (EndsWithBackslash(path)) {
    collector.AddTree(sourceRoot + path, false);
  } else {
    collector.AddMatches(sourceRoot + path);
  }
  return std::move(collector.names);
}
