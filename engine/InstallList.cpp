#include "engine/InstallList.h"

#include <vector>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/uMisc.h"
#include "platform/Platform.h"

std::int32_t ReadListNumber(const std::string& field) {
  std::size_t i = (!field.empty() && (field[0] == '+' || field[0] == '-')) ? 1 : 0;
  if (i == field.size()) return 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
  }
  // What is left is a plain decimal number; the general conversion checks its range.
  return StrToIntDef(field, 0);
}

TInstallListLine ParseInstallListLine(const std::string& line) {
  const std::vector<std::string> fields = SplitFields(",", line, false, false, 3);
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
  // Every file matching the pattern, or the pattern itself when none matches.
  void AddMatches(const std::string& pattern) {
    const std::string folder = FolderPart(pattern);
    bool matched = false;
    for (const FindEntry& e : Platform().FindFiles(pattern)) {
      if (IsDotEntry(e.name) || (e.attributes & attr::Directory)) continue;
      Add(folder + e.name);
      matched = true;
    }
    if (!matched) Add(pattern);
  }
  void AddTree(const std::string& folder) {
    for (const FindEntry& e : Platform().FindFiles(folder + "*.*")) {
      if (IsDotEntry(e.name)) continue;
      if (e.attributes & attr::Directory) {
        AddTree(folder + e.name + "\\");
      } else {
        Add(folder + e.name);
      }
    }
  }
  std::vector<std::string> names;

 private:
  void Add(const std::string& fullName) { names.push_back(ReplaceAllNoCase(fullName, sourceRoot_, "")); }
  const std::string& sourceRoot_;
};

}  // namespace

std::vector<std::string> ExpandInstallPath(const std::string& sourceRoot, const std::string& path) {
  TNameCollector collector(sourceRoot);
  if (EndsWithBackslash(path)) {
    collector.AddTree(sourceRoot + path);
  } else {
    collector.AddMatches(sourceRoot + path);
  }
  return std::move(collector.names);
}
