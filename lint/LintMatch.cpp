// Name helpers of the settings checker: matching installed paths against list lines (by the
// system's wildcard rules, common/Wildcard.h), the record's round trip of names, and the distance
// that picks a suggestion for a misspelt key.
#include <algorithm>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"
#include "common/Wildcard.h"
#include "engine/UninstallRecord.h"
#include "lint/LintChecks.h"

// An empty path installs nothing. A path ending in "\" installs everything below that folder at
// any depth, but not the folder itself: "bin\" installs "bin\a.exe" and "bin\x\b.dll", but not
// "bin\". Any other path must name the very same folder and match only the file name by wildcard:
// "bin\*.exe" installs "bin\a.exe" but not "bin\x\a.exe".
bool ListPathInstalls(const std::string& listPath, const std::string& relative) {
  if (listPath.empty()) return false;
  if (EndsWithBackslash(listPath)) {
    const std::string folder = FoldCase(listPath);
    return FoldCase(relative).compare(0, folder.size(), folder) == 0 && relative.size() > folder.size();
  }
  return FoldCase(FolderPartAtBackslash(listPath)) == FoldCase(FolderPartAtBackslash(relative)) &&
         WildcardMatchNoCase(NamePart(listPath), NamePart(relative));
}

// Trims control characters and drops one pair of enclosing quotes, then takes what follows
// "%%%dir\" (any letter case). "\"%%%DIR\bin\a.exe\"" gives "bin\a.exe". "%%%dir\" alone, or a
// path starting elsewhere, gives empty.
std::string InstalledPart(const std::string& programPath) {
  std::string path = TrimControls(programPath);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  const std::string placeholder = "%%%dir\\";
  if (path.size() <= placeholder.size() || !SameTextNoCase(path.substr(0, placeholder.size()), placeholder)) {
    return std::string();
  }
  return path.substr(placeholder.size());
}

bool RecordHoldsFile(const std::string& relativePath) { return record::RecordCanHold(relativePath, 0); }

// The folder's record line is written and parsed back. The name is held only when the line parses
// into exactly two fields and the second equals the name byte for byte.
bool RecordHoldsFolder(const std::string& relativeFolder) {
  const record::Line line = record::ParseRecordLine(record::FolderLine(relativeFolder));
  return line.fields.size() == 2 && line.fields[1] == relativeFolder;
}

// Levenshtein distance over the case-folded texts, kept in one row. Before row[j] is overwritten,
// "diagonal" holds the previous row's value at j-1. "Regsitry5" against "registry5" gives 2, for
// two substitutions.
std::size_t EditDistanceNoCase(const std::string& a, const std::string& b) {
  const std::string x = FoldCase(a), y = FoldCase(b);
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}
