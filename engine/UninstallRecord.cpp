#include "engine/UninstallRecord.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/uMisc.h"
#include "settings/MessageTable.h"

namespace record {

std::string SubLine(const std::string& destDirectory) { return "sub," + destDirectory; }
std::string UninstallerLine() { return "file,UnInstall.exe"; }
std::string FolderLine(const std::string& relativeFolder) { return "file," + relativeFolder; }
std::string FileLine(const std::string& relativeFile, int keepFlag) {
  return "file," + relativeFile + "," + std::to_string(keepFlag);
}
std::string RegKeyLine(const std::string& rootName, const std::string& keyPath) {
  return "reg," + rootName + "," + keyPath;
}
std::string RegValueLine(const std::string& rootName, const std::string& keyPath, const std::string& valueName) {
  return "reg," + rootName + "," + keyPath + "," + valueName;
}
std::string LinkLine(const std::string& absolutePath) { return "link," + absolutePath; }

Line ParseRecordLine(const std::string& text) {
  Line line;
  line.fields = SplitFields(",", text, false, false, 0);
  if (line.fields.empty()) return line;
  const std::string& word = line.fields[0];
  if (SameTextNoCase(word, "sub")) line.kind = Kind::Sub;
  else if (SameTextNoCase(word, "file")) line.kind = Kind::File;
  else if (SameTextNoCase(word, "reg")) line.kind = Kind::Reg;
  else if (SameTextNoCase(word, "link")) line.kind = Kind::Link;
  return line;
}

bool RecordCanHold(const std::string& relativeFile, int keepFlag) {
  const Line file = ParseRecordLine(FileLine(relativeFile, keepFlag));
  if (file.kind != Kind::File || file.fields.size() != 3 || file.fields[1] != relativeFile ||
      file.fields[2] != std::to_string(keepFlag)) {
    return false;
  }
  const std::vector<std::string> levels = PathLevels(relativeFile);
  std::string folder;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    folder += levels[i] + "\\";
    const Line line = ParseRecordLine(FolderLine(folder));
    if (line.kind != Kind::File || line.fields.size() != 2 || line.fields[1] != folder) return false;
  }
  return true;
}

std::optional<RegRoot> RootKeyByName(const std::string& name) {
  static const struct {
    const char* name;
    RegRoot root;
  } kRoots[] = {
      {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},   {"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
      {"HKEY_CURRENT_USER", RegRoot::CurrentUser},     {"HKEY_USERS", RegRoot::Users},
      {"HKEY_PERFORMANCE_DATA", RegRoot::PerformanceData}, {"HKEY_CURRENT_CONFIG", RegRoot::CurrentConfig},
      {"HKEY_DYN_DATA", RegRoot::DynData},
  };
  for (const auto& r : kRoots) {
    if (SameTextNoCase(name, r.name)) return r.root;
  }
  return std::nullopt;
}

std::string JoinRecord(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::vector<std::string> SplitRecord(const std::string& text) { return TMessageTable(text).Lines(); }

}  // namespace record
