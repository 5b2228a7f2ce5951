#include "platform/TreeWalk.h"

#include "platform/Platform.h"

namespace {

constexpr std::uint32_t kPackableAttributes =
    attr::ReadOnly | attr::Hidden | attr::System | attr::Directory | attr::Archive;

bool BeginsWithItsOnlyDot(const std::string& name) { return name.rfind('.') == 0; }

}  // namespace

void ListTreeFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   DotNames dotNames) {
  for (const FindEntry& entry : Platform().FindFiles(root + folder + "*.*")) {
    if (entry.name == "." || entry.name == "..") continue;
    if (dotNames == DotNames::Skip && BeginsWithItsOnlyDot(entry.name)) continue;
    if (entry.attributes & ~kPackableAttributes) continue;
    if (entry.attributes & attr::Directory) {
      ListTreeFiles(root, folder + entry.name + "\\", list, dotNames);
    } else {
      list.push_back(folder + entry.name);
    }
  }
}

void ListPackFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list) {
  ListTreeFiles(root, folder, list, DotNames::Skip);
}
