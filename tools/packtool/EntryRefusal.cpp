/*
 * Runs the checks that decide whether an extracted entry may be written, and words the line
 * printed for a refused one. RefuseName judges the name alone and records it in soFar; RefuseEntry
 * adds the expansion bound, the payload's expansion and the link check, in that order, so an entry
 * refused by its name is never expanded.
 */
#include "tools/packtool/EntryRefusal.h"

#include "platform/LinkBelow.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/SafeName.h"

namespace packtool {

std::optional<RefusalReason> RefuseName(const std::string& name, ExtractionSoFar& soFar, std::string& relative) {
  if (!SafeRelativePath(name, relative)) return RefusalReason{RefusalKind::LeavesFolder, std::string()};
  if (std::string problem = WindowsNameProblem(relative); !problem.empty()) {
    return RefusalReason{RefusalKind::WindowsName, std::move(problem)};
  }
  // The folded name enters taken even when a later check in RefuseEntry refuses the entry, so a
  // second entry of the same name is still a duplicate.
  if (!soFar.taken.insert(FoldedWideName(relative)).second) {
    return RefusalReason{RefusalKind::Duplicate, std::string()};
  }
  return std::nullopt;
}

std::optional<RefusalReason> RefuseEntry(TFilePack& pack, int i, const std::string& root, ExtractionSoFar& soFar,
                                         AcceptedEntry& accepted) {
  std::string relative;
  if (auto refusal = RefuseName(pack.Name(i), soFar, relative)) return refusal;
  // It is handed soFar.spent, the running total of this extraction, so its bound weighs the whole
  // pack and not this entry alone.
  if (std::string refusal = ExpansionRefusal(pack, i, soFar.spent); !refusal.empty()) {
    return RefusalReason{RefusalKind::PastBound, std::move(refusal)};
  }
  auto payload = pack.GetEntry(i);
  if (!payload) return RefusalReason{RefusalKind::NotExpanded, std::string()};
  // Nothing is written through a link or junction that lies in the output folder already.
  if (!NoLinkBelow(root, relative)) return RefusalReason{RefusalKind::LinkOnWay, std::string()};
  accepted.relative = std::move(relative);
  accepted.payload = std::move(payload);
  return std::nullopt;
}

std::string RefusalLine(const std::string& shownName, const RefusalReason& reason) {
  switch (reason.kind) {
    case RefusalKind::LeavesFolder: return "refused: " + shownName + ": the name would leave the output folder";
    case RefusalKind::WindowsName: return "refused: " + shownName + ": " + reason.detail;
    case RefusalKind::Duplicate:
      return "duplicate: " + shownName + ": an entry of this name was extracted already; this one is not";
    case RefusalKind::PastBound: return "damaged: " + shownName + ": " + reason.detail;
    case RefusalKind::NotExpanded: return "damaged: " + shownName + ": not extracted";
    case RefusalKind::LinkOnWay: return "refused: " + shownName + ": a link lies on its way in the output folder";
  }
  // Reached only for a kind value outside the enumerators.
  return "refused: " + shownName;
}

}  // namespace packtool
