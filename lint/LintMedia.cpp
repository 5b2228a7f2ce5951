// The list lines over the product's medium: what each line installs, whether the uninstall record
// can name it, and how many bytes each install type copies beside what its InstallTypeSize says.
#include <map>
#include <set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "engine/InstallList.h"
#include "platform/Platform.h"
#include "packager/ProductFiles.h"
#include "pack/ProductCatalog.h"
#include "platform/TreeWalk.h"
#include "settings/SettingKeys.h"
#include "lint/LintChecks.h"

namespace {

std::int64_t FileSize(const std::string& path) {
  try {
    return Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyNone)->Size();
  } catch (const EStreamError&) {
    return 0;  // listed but unreadable: the installation would stop there; no size to count
  }
}

// The first folder level or the file itself that the record cannot name; empty when all fit.
std::string UnrecordablePart(const std::string& relativeFile) {
  const std::vector<std::string> levels = PathLevels(relativeFile);
  std::string prefix;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    prefix += levels[i] + "\\";
    if (!RecordHoldsFolder(prefix)) return prefix;
  }
  return RecordHoldsFile(relativeFile) ? std::string() : relativeFile;
}

// The names below the source folder that the system could not give in Shift-JIS (a folder's
// ending with "\"): the installer, working in Shift-JIS, could neither copy nor record them.
// Each by its path, with the name alone (which may hold "\" itself).
std::map<std::string, std::string> UnconvertibleNames(const std::string& sourceRoot) {
  std::vector<std::string> files;
  std::vector<TreeNameProblem> problems;
  ListTreeFiles(sourceRoot, std::string(), files, DotNames::Keep, problems);
  std::map<std::string, std::string> names;
  for (const TreeNameProblem& p : problems) {
    if (p.twin.empty()) names.emplace(p.path, p.name);
  }
  return names;
}

// The folder or file of a listed name that is among the unconvertible ones; empty when none is.
std::string UnconvertiblePart(const std::map<std::string, std::string>& unconvertible, const std::string& name) {
  if (unconvertible.empty()) return std::string();
  const std::vector<std::string> levels = PathLevels(name);
  std::string prefix;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    prefix += levels[i] + "\\";
    if (unconvertible.count(prefix)) return prefix;
  }
  return unconvertible.count(name) ? name : std::string();
}

// What a single-file release adds to the medium's checks, over the listing the build packs: each
// file must be readable, named as the catalogue can name it, and all of them within one pack's
// index. (Lines that match nothing, and names the installer cannot hold, are reported per line.)
void LintSingleFile(TLintContext& c, const std::string& sourceRoot) {
  const std::int32_t line = c.LineOf(key::SingleFile);
  const TProductListing listing = ListProductFiles(c.table, sourceRoot);
  std::vector<std::uint64_t> sizes;
  for (const std::string& name : listing.names) {
    if (const std::string problem = ProductNameProblem(name); !problem.empty()) {
      c.AddPath(LintSeverity::Error, line, sourceRoot + name, problem + "; the single-file release cannot be built");
    }
    try {
      sizes.push_back(static_cast<std::uint64_t>(
          Platform().OpenFile(sourceRoot + name, FileMode::OpenRead, FileShare::DenyWrite)->Size()));
    } catch (const EStreamError& e) {
      c.AddPath(LintSeverity::Error, line, sourceRoot + name,
                std::string("cannot be read (") + e.what() + "); the single-file release cannot be built");
    }
  }
  if (const std::string problem = ProductLimitProblem(sizes, kDefaultPieceSize); !problem.empty()) {
    c.Add(LintSeverity::Error, line, key::SingleFile, problem + "; the single-file release cannot be built");
  }
}

}  // namespace

void LintMedia(TLintContext& c, const std::string& media) {
  const std::string mediaRoot = WithTrailingBackslash(media);
  if (!Platform().FolderExists(mediaRoot)) {
    c.Add(LintSeverity::Error, 0, media, "the media folder does not exist");
    return;
  }
  // Files come from beside Installer.exe followed by SrcDirectory, as the engine's SourceRoot.
  const std::string sourceRoot = ProductSourceRoot(mediaRoot, c.table);
  const std::vector<std::string> sizes = SplitFields(",", c.table.Value(key::InstallTypeSize));
  const std::vector<std::string> typeNames = SplitFields(",", c.table.Value(key::InstallTypeList));
  std::set<std::string> reported;  // names the record cannot hold, reported once
  const std::map<std::string, std::string> unconvertible = UnconvertibleNames(sourceRoot);

  for (const TListBlock& block : c.blocks) {
    std::set<std::string> counted;
    std::map<std::string, std::int32_t> listedOn;  // case-folded name -> the first line listing it
    std::int64_t bytes = 0;
    for (const TListItem& item : block.items) {
      const std::string& path = item.parsed.path;
      if (path.empty() || !StaysInsideFolder(path)) continue;
      // The names the installer could not give in Shift-JIS are reported below with the others.
      std::vector<std::string> unheld;
      std::vector<std::string> names = ExpandInstallPath(sourceRoot, path, &unheld);
      names.insert(names.end(), unheld.begin(), unheld.end());
      // A plain name yields itself, whether or not the file is there.
      const bool matched = !names.empty() && !(names.size() == 1 && !EndsWithBackslash(path) &&
                                               !Platform().FileExists(sourceRoot + names[0]) && unheld.empty());
      if (!matched) {
        c.Add(LintSeverity::Error, item.line, path,
              "matches no file in " + sourceRoot + "; the installer would install nothing for this line");
        continue;
      }
      for (const std::string& name : names) {
        if (IsPackPart(name)) continue;
        if (const std::string bad = UnconvertiblePart(unconvertible, name); !bad.empty()) {
          if (reported.insert(FoldCase(bad)).second) {
            c.AddUnsafePath(item.line, sourceRoot + bad,
                            UnconvertibleNameReason(unconvertible.at(bad)) +
                                "; the installer could not copy it: rename it");
          }
          continue;
        }
        if (counted.insert(FoldCase(name)).second) bytes += FileSize(sourceRoot + name);
        const auto first = listedOn.emplace(FoldCase(name), item.line).first;
        if (first->second != item.line && first->second > 0) {
          c.Add(LintSeverity::Warning, item.line, name,
                "is listed again (first on line " + std::to_string(first->second) +
                    "); it is installed once, and kept at removal when any of its lines keeps it");
          first->second = -first->second;  // said once per name
        }
        const std::string part = UnrecordablePart(name);
        if (!part.empty() && reported.insert(FoldCase(part)).second) {
          c.AddUnsafe(item.line, part,
                      "the uninstall record cannot hold this name (a comma outside brackets or quotes, or an "
                      "unbalanced bracket); the installer refuses to install it");
        }
      }
    }
    const std::size_t t = static_cast<std::size_t>(block.index);
    const std::string blockName = key::package + std::to_string(block.index);
    const std::string typeName = t < typeNames.size() ? " (\"" + typeNames[t] + "\")" : "";
    const std::string given = t < sizes.size() ? sizes[t] : std::string();
    const std::int64_t givenBytes = StrToInt64Def(given, 0);
    const std::string listed = "install type " + std::to_string(t) + typeName + " lists " + std::to_string(bytes) +
                               " bytes; InstallTypeSize gives " + (given.empty() ? "nothing" : given);
    if (givenBytes < bytes) {
      c.Add(LintSeverity::Warning, block.headLine, blockName,
            listed + ", so the destination page asks for too little free space");
    } else {
      c.Add(LintSeverity::Note, block.headLine, blockName, listed);
    }
  }
  if (c.singleFile) LintSingleFile(c, sourceRoot);
}
