/*
 * Finds the one folder directly below the build root whose name matches "data" with letter case
 * ignored, reporting the fault and answering empty when there is none or more than one.
 */
#include <ostream>
#include <vector>

#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

std::string FindDataFolder(const std::string& root, std::ostream& err) {
  std::vector<std::string> found;
  for (const FindEntry& entry : Platform().FindFiles(root + "*")) {
    // Only folders count, so a file of that name is passed over; root must end with a backslash
    // for root + "*" to list what lies inside it.
    if ((entry.attributes & attr::Directory) && FoldCase(entry.name) == "data") found.push_back(entry.name);
  }
  if (found.empty()) {
    err << "packtool: no Data folder in " << ShownPath(root) << "\n";
    return std::string();
  }
  if (found.size() > 1) {
    err << "packtool: " << ShownPath(root + found[0]) << " and " << ShownPath(root + found[1])
        << " are both the Data folder, letter case ignored; one would be packed in place of the other: rename one "
           "of them\n";
    return std::string();
  }
  // The name as the file system spells it, without root, so callers keep root and this name apart.
  return found[0];
}

}  // namespace packtool
