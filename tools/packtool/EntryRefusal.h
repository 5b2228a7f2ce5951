// Why `packtool extract` leaves an entry of a pack unwritten. Every check an entry passes before
// anything is written for it lies in RefuseEntry, in the order they are made; the writing itself
// (its folders, a new file) can still fail after it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/Stream.h"
#include "pack/uFilePack.h"

namespace packtool {

enum class RefusalKind {
  LeavesFolder,  // rooted, a drive, a ":" or a ".." level: the name would leave the output folder
  WindowsName,   // a name Windows would take for something else (a device, a reserved character)
  Duplicate,     // folds like a name extracted already, as Windows compares names
  PastBound,     // the directory asks for more than the stored bytes or the whole pack can expand to
  NotExpanded,   // the stored bytes are damaged or do not expand
  LinkOnWay,     // a link or junction lies on its way in the output folder
};

struct RefusalReason {
  RefusalKind kind;
  std::string detail;  // the Windows rule or the bound that refused it; empty for the others
};

// What one extraction has accepted so far: the names it extracts (folded as Windows compares
// them) and the payload bytes it has read.
struct ExtractionSoFar {
  std::set<std::u16string> taken;
  std::uint64_t spent = 0;
};

// An entry that passed: its path below the output folder and its bytes.
struct AcceptedEntry {
  std::string relative;
  std::unique_ptr<TMemoryStream> payload;
};

// Why a name is not extracted at all, judged on the name alone: it would leave the output folder,
// Windows would misread it, or it folds like one extracted already; or nothing, and then
// relative holds its path below the output folder and soFar has taken it.
std::optional<RefusalReason> RefuseName(const std::string& name, ExtractionSoFar& soFar, std::string& relative);

// Why entry i of pack is not extracted into root (ending with "\"), or nothing; then accepted
// holds what to write, and soFar counts the entry.
std::optional<RefusalReason> RefuseEntry(TFilePack& pack, int i, const std::string& root, ExtractionSoFar& soFar,
                                         AcceptedEntry& accepted);

// The line packtool prints for a refused entry, shown as it is named on the terminal.
std::string RefusalLine(const std::string& shownName, const RefusalReason& reason);

}  // namespace packtool
