#include "engine/UninstallRecord.h"

#include <set>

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

namespace {

// What a line names, for comparing two records: its kind and its target, folded.
struct Named {
  Kind kind = Kind::Other;
  std::string target;  // folded; for "reg," root, key and value name joined by ","
  bool container = false;  // a folder level ("...\") or a registry key without a value name
  bool kept = false;       // a file line with keep flag 1
};

// Nothing (kind Other) for a line of an unknown kind or too short for its kind.
Named NameOf(const std::string& text) {
  const Line line = ParseRecordLine(text);
  Named named;
  const std::vector<std::string>& f = line.fields;
  if (line.kind == Kind::Other || f.size() < 2 || (line.kind != Kind::Sub && f[1].empty())) return named;
  if (line.kind == Kind::Reg) {
    if (f.size() != 3 && f.size() != 4) return named;
    named.target = FoldCase(f[1]) + "," + FoldCase(f[2]);
    if (f.size() == 4) named.target += "," + FoldCase(f[3]);
    named.container = f.size() == 3;
  } else {
    named.target = FoldCase(f[1]);
    named.container = line.kind != Kind::Sub && EndsWithBackslash(f[1]);
    named.kept = line.kind == Kind::File && f.size() >= 3 && StrToIntDef(f[2], 0) == 1;
  }
  named.kind = line.kind;
  return named;
}

// True when inner lies inside the folder or key outer names.
bool Holds(const Named& outer, const Named& inner) {
  if (!outer.container || outer.kind != inner.kind || inner.target.size() <= outer.target.size()) return false;
  if (inner.target.compare(0, outer.target.size(), outer.target) != 0) return false;
  // A folder's target ends with its backslash; a key's is followed by the value name's comma.
  return outer.kind != Kind::Reg || inner.target[outer.target.size()] == ',';
}

}  // namespace

std::vector<std::string> MergeEarlierRecord(const std::vector<std::string>& newLines,
                                            const std::vector<std::string>& earlierLines) {
  std::vector<std::string> merged = newLines;
  std::vector<Named> names;
  names.reserve(newLines.size() + earlierLines.size());
  // Kind and target of every line so far, to look lines up without a walk over the record.
  std::set<std::string> present;
  const auto key = [](const Named& named) { return std::to_string(static_cast<int>(named.kind)) + named.target; };
  for (const std::string& line : newLines) {
    names.push_back(NameOf(line));
    present.insert(key(names.back()));
  }
  // Nothing is put above the first line, which the undo carries out last.
  const std::size_t top = merged.empty() ? 0 : 1;
  for (const std::string& line : earlierLines) {
    const Named named = NameOf(line);
    if (named.kind == Kind::Other) continue;
    if (!present.insert(key(named)).second) {
      if (!named.kept) continue;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].kind == Kind::File && names[i].target == named.target && !names[i].kept) {
          merged[i] = FileLine(ParseRecordLine(merged[i]).fields[1], 1);
          names[i].kept = true;
        }
      }
      continue;
    }
    std::size_t at = merged.size();
    if (named.container || named.kind == Kind::Sub) {
      // Another product folder chain is tried just after the new one's, before anything it holds.
      at = named.kind == Kind::Sub ? top : merged.size();
      for (std::size_t i = top; i < names.size() && named.kind != Kind::Sub; ++i) {
        if (Holds(named, names[i])) {
          at = i;
          break;
        }
      }
    }
    merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(at), line);
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), named);
  }
  return merged;
}

}  // namespace record
