#include "packager/ProductFiles.h"

#include <map>
#include <set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/InstallList.h"
#include "pack/PackFormat.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"
#include "platform/Platform.h"
#include "settings/SettingKeys.h"

namespace {

// The numbers of the "package<N>" settings, ascending: the install types whose lists the
// installer can read.
std::set<std::int32_t> PackageNumbers(const TMessageTable& settings) {
  std::set<std::int32_t> numbers;
  for (const std::string& line : settings.Lines()) {
    const std::size_t separator = SettingSeparator(line);
    if (separator == std::string::npos) continue;
    const std::int32_t n = FamilyNumber(line.substr(0, separator), key::package);
    if (n >= 0) numbers.insert(n);
  }
  return numbers;
}

// Names as the medium spells them. The expansion gives a file's own name as the system found it,
// but the folder levels a list line writes as the line writes them (on Windows, "bin\" finds
// "Bin\"); each such folder is looked up once.
class TSpelling {
 public:
  explicit TSpelling(const std::string& sourceRoot) : root_(sourceRoot) {}
  std::string OnDisk(const std::string& name) {
    const std::string folder = FolderPartAtBackslash(name);
    return Folder(folder) + name.substr(folder.size());
  }

 private:
  // folder: empty or ending with "\".
  std::string Folder(const std::string& folder) {
    if (folder.empty()) return folder;
    const auto known = folders_.find(FoldCase(folder));
    if (known != folders_.end()) return known->second;
    const std::string inner = WithoutTrailingBackslash(folder);
    const std::string parent = FolderPartAtBackslash(inner);
    std::string level = inner.substr(parent.size());
    const std::string spelt = Folder(parent);
    if (level.find_first_of("*?") == std::string::npos) {
      const std::vector<FindEntry> found = Platform().FindFiles(root_ + spelt + level);
      if (found.size() == 1 && (found[0].attributes & attr::Directory)) level = found[0].name;
    }
    return folders_.emplace(FoldCase(folder), spelt + level + "\\").first->second;
  }

  std::string root_;
  std::map<std::string, std::string> folders_;  // folded folder as listed -> as on disk
};

}  // namespace

bool SingleFileAsked(const TMessageTable& settings, bool askedByCaller) {
  return askedByCaller || settings.SwitchOn(key::SingleFile);
}

std::string ProductSourceRoot(const std::string& media, const TMessageTable& settings) {
  const std::string mediaRoot = WithTrailingBackslash(media.empty() ? Platform().CurrentFolder() : media);
  return mediaRoot + settings.Value(key::SrcDirectory);
}

bool IsPackPart(const std::string& name) {
  const std::string leaf = NamePart(name);
  const std::size_t dot = leaf.rfind('.');
  return dot != std::string::npos && FoldCase(leaf.substr(dot)) == "._pack";
}

TProductListing ListProductFiles(const TMessageTable& settings, const std::string& sourceRoot) {
  TProductListing listing;
  listing.sourceRoot = sourceRoot;
  TSpelling spelling(sourceRoot);
  std::set<std::string> taken;  // folded names listed so far
  for (const std::int32_t type : PackageNumbers(settings)) {
    const std::optional<std::vector<std::string>> block = settings.ReadPackageBlock(type);
    if (!block) continue;
    for (const std::string& item : *block) {
      const std::string path = ParseInstallListLine(item).path;
      if (path.empty()) continue;
      if (!StaysInsideFolder(path)) {
        listing.problems.push_back({type, path, "reaches outside the source folder; the installer refuses it"});
        continue;
      }
      std::vector<std::string> unheld;
      const std::vector<std::string> names = ExpandInstallPath(sourceRoot, path, &unheld);
      for (const std::string& name : unheld) {
        listing.problems.push_back(
            {type, sourceRoot + name, "the system cannot give this name in Shift-JIS; the installer could not name it"});
      }
      for (const std::string& name : names) {
        if (IsPackPart(name) || !taken.insert(FoldCase(name)).second) continue;
        // A plain name stands for itself whether or not it is there.
        if (!Platform().FileExists(sourceRoot + name)) {
          listing.problems.push_back({type, sourceRoot + name, "is listed but not on the medium"});
          continue;
        }
        listing.names.push_back(spelling.OnDisk(name));
      }
    }
  }
  return listing;
}

std::string ProductNameProblem(const std::string& name) {
  // The catalogue's own rule, which its writer and reader apply too.
  const char* fault = ProductNameFault(name);
  if (!fault) return std::string();
  std::string problem = fault;
  if (name.size() > kMaxProductNameSize) problem += " (" + std::to_string(name.size()) + ")";
  return problem;
}

std::uint64_t ProductPieceTotal(const std::vector<std::uint64_t>& sizes, std::uint64_t pieceSize) {
  std::uint64_t total = 0;
  for (const std::uint64_t size : sizes) total += PieceCount(size, pieceSize);
  return total;
}

std::string ProductLimitProblem(const std::vector<std::uint64_t>& sizes, std::uint64_t pieceSize) {
  const std::uint64_t pieces = ProductPieceTotal(sizes, pieceSize);
  if (pieces <= static_cast<std::uint64_t>(packformat::kMaxHashEntries)) return std::string();
  return "the product's " + std::to_string(sizes.size()) + " files take " + std::to_string(pieces) +
         " pack entries (one per file, one per " + std::to_string(pieceSize) +
         " bytes of a larger one); one pack's name index holds at most " +
         std::to_string(packformat::kMaxHashEntries);
}
