// TInstall, undoing side: carrying out an uninstall record from its last line to its first, for
// the uninstaller and for the rollback of a cancelled installation. Nothing here asks or reports:
// every removal is attempted once and its result ignored, so the processing always reaches its end.
#include <exception>
#include <unordered_set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/uMisc.h"
#include "engine/UndoGuards.h"
#include "engine/UninstallRecord.h"
#include "engine/uInstallThread.h"
#include "platform/Platform.h"

namespace {

// The "file" line's keep rule: a third field that reads as the number 1 keeps the file, unless
// everything is to go.
bool KeptByUninstall(const record::Line& line, bool removeAll) {
  return !removeAll && line.fields.size() >= 3 && StrToIntDef(line.fields[2], 0) == 1;
}

}  // namespace

void TInstall::StartUninstall(const std::string& folder, const std::vector<std::string>& lines,
                              const std::string& keyName) {
  Reset();
  targetRoot_ = folder;
  recordLines_ = lines;
  uninstalling_ = true;
  keyName_ = keyName;
  // Refused before any line: nothing at all is removed through a product folder that is a link or
  // lies behind one. A folder that is gone holds nothing to remove; the other lines still go.
  if (!TakeProductFolder(false)) return;
  RecoverInterrupted();
  if (state_ == Failed) return;
  BeginUndo();
}

void TInstall::FinishUndo() {
  // A file that could not be put back stays named in the journal, for the next run on the folder.
  if (movedAside_.empty()) DropJournal();
  journal_.reset();
  // The folder chain goes last, by name, once nothing below it is held.
  product_.Release();
  // Never through a link found on the way as the run began.
  if (product_.ChainPlain()) {
    for (const std::string& chain : subChains_) RemoveSubFolders(chain);
  }
  subChains_.clear();
}

void TInstall::BeginUndo() {
  state_ = Undoing;
  CloseSource();
  CloseTarget();
  undoIndex_ = static_cast<std::int32_t>(recordLines_.size()) - 1;
  MarkFoldersNamedEarlier();
  // Installing, currentTarget_ holds a plain file name, not a record line: it must never be
  // carried out as one (a name such as "file,x" would read as a line).
  currentTarget_.clear();
  executingIndex_ = -1;
}

void TInstall::MarkFoldersNamedEarlier() {
  folderAgainLater_.assign(recordLines_.size(), false);
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < recordLines_.size(); ++i) {
    const record::Line line = record::ParseRecordLine(recordLines_[i]);
    if (line.kind != record::Kind::File || line.fields.size() < 2 || !EndsWithBackslash(line.fields[1])) continue;
    if (!seen.insert(FoldCase(line.fields[1])).second) folderAgainLater_[i] = true;
  }
}

void TInstall::UndoStep() {
  ExecuteRecord();
  PrepareNext();
}

bool TInstall::ExecuteRecord() {
  if (currentTarget_.empty()) return false;
  try {
    const record::Line line = record::ParseRecordLine(currentTarget_);
    // A line with fewer than two fields names nothing (a damaged record).
    if (line.fields.size() >= 2) {
      const std::string& target = line.fields[1];
      switch (line.kind) {
        case record::Kind::Sub:
          // The product folder itself is among these levels: it is held until the undo's end.
          subChains_.push_back(target);
          break;
        case record::Kind::File: {
          if (target.empty() || KeptByUninstall(line, removeAll_)) break;
          // An uninstaller that exists during a rollback is an earlier installation's.
          if (!uninstalling_ && executingIndex_ == uninstallerLine_) break;
          // The same rules as ProductPathAllowed, with the levels already found plain remembered.
          if (!product_.Held() || !undoguard::PlainRelativePath(target) || !product_.FirstLinkBelow(target).empty()) break;
          if (executingIndex_ >= 0 && static_cast<std::size_t>(executingIndex_) < folderAgainLater_.size() &&
              folderAgainLater_[static_cast<std::size_t>(executingIndex_)]) {
            break;
          }
          const std::string path = targetRoot_ + target;
          // No look before the removal: it finds out itself that nothing, or another kind of
          // entry, is there, and a look more per line is a good part of a removal's cost.
          if (EndsWithBackslash(target)) {
            RemoveEmptyFolder(path, true);
          } else {
            RemoveInstalledFile(path);
            if (!uninstalling_) RestoreMovedAside(executingIndex_);
          }
          break;
        }
        case record::Kind::Reg:
          if (line.fields.size() >= 3 && undoguard::RegistryKeyAllowed(line.fields[1], line.fields[2], keyName_)) {
            RemoveRegistryRecord(currentTarget_);
          }
          break;
        case record::Kind::Link:
          if (target.empty() || !undoguard::ShortcutPathAllowed(target)) break;
          if (EndsWithBackslash(target)) {
            if (Platform().FolderExists(target)) RemoveEmptyFolder(target);
          } else if (Platform().FileExists(target)) {
            Platform().RemoveEntry(target, false);
          }
          break;
        case record::Kind::Other:
          break;
      }
    }
  } catch (const std::exception&) {
    // A removal that failed in any way is passed over like one that answered false.
  }
  currentTarget_.clear();
  executingIndex_ = -1;
  return false;
}

void TInstall::PrepareNext() {
  if (undoIndex_ < 0) return;
  if (undoIndex_ >= static_cast<std::int32_t>(recordLines_.size())) {
    undoIndex_ = static_cast<std::int32_t>(recordLines_.size()) - 1;  // the list was cut meanwhile
    if (undoIndex_ < 0) return;
  }
  currentTarget_ = recordLines_[static_cast<std::size_t>(undoIndex_)];
  executingIndex_ = undoIndex_;
  const record::Line line = record::ParseRecordLine(currentTarget_);
  const std::vector<std::string>& f = line.fields;
  // Lines of an unknown kind, and lines too short for their kind (a damaged record), leave the
  // name shown for the line before.
  switch (line.kind) {
    case record::Kind::Sub:
    case record::Kind::Link:
      if (f.size() >= 2) displayName_ = f[1];
      break;
    case record::Kind::File:
      if (f.size() >= 2) displayName_ = KeptByUninstall(line, removeAll_) ? std::string() : f[1];
      break;
    case record::Kind::Reg:
      // No separator: a value line shows the root name run together with the value name.
      if (f.size() >= 4) displayName_ = f[1] + f[3];
      else if (f.size() == 3) displayName_ = f[1] + f[2];
      break;
    case record::Kind::Other:
      break;
  }
  --undoIndex_;
}

void TInstall::RemoveSubFolders(const std::string& chain) {
  // Cut at every backslash, like the folder levels of the installation (EnsureFolders).
  const std::vector<std::string> s = PathLevels(chain);
  const std::vector<std::string> b = PathLevels(targetRoot_);
  if (s.size() < 2 || b.size() < s.size()) return;
  std::string tailS, tailB;
  for (std::size_t n = 0; n + 2 <= s.size(); ++n) {
    tailS = s[s.size() - n - 2] + "\\" + tailS;
    tailB = b[b.size() - n - 2] + "\\" + tailB;
    if (!SameTextNoCase(tailS, tailB)) continue;
    std::string prefix;
    for (std::size_t i = 0; i + n + 2 <= b.size(); ++i) prefix += b[i] + "\\";
    RemoveEmptyFolder(prefix);
  }
}

void TInstall::RemoveRegistryRecord(const std::string& line) {
  const record::Line parsed = record::ParseRecordLine(line);
  const std::vector<std::string>& f = parsed.fields;
  if (f.size() != 3 && f.size() != 4) return;
  std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Write);
  if (!registry) return;
  try {
    if (const auto root = record::RootKeyByName(f[1])) registry->SetRoot(*root);
    if (f.size() == 3) {
      registry->DeleteKey(f[2]);
    } else if (registry->OpenKey(f[2], false)) {
      registry->DeleteValue(f[3]);
    }
  } catch (const std::exception&) {
    // Missing keys, missing rights: the uninstall goes on.
  }
}

// Removals go through RemoveEntry: what goes is the entry that was opened and found to be a plain
// file or folder, never a link or junction put under the name after the guards looked at it. Such
// an entry is left as it is, and nothing is scheduled for it either.
void TInstall::RemoveEmptyFolder(const std::string& path, bool held) {
  if (path.empty()) return;
  const RemoveOutcome outcome = held && product_.Held() ? Platform().RemoveEntryInside(*product_.Held(), path, true)
                                                        : Platform().RemoveEntry(path, true);
  if (outcome != RemoveOutcome::Refused || !uninstalling_) return;
  // A folder kept by a file that goes at the next start goes with it (the system removes a folder
  // then only when it is empty).
  const std::string folded = FoldCase(WithTrailingBackslash(path));
  for (const std::string& file : delayedFiles_) {
    if (FoldCase(file).rfind(folded, 0) == 0) {
      Platform().DelayDeleteFile(WithoutTrailingBackslash(path));
      return;
    }
  }
}

void TInstall::RemoveInstalledFile(const std::string& path) {
  if (!leaveInPlace_.empty() && SameTextNoCase(path, leaveInPlace_)) return;
  if (!product_.Held() || Platform().RemoveEntryInside(*product_.Held(), path, false) != RemoveOutcome::Refused ||
      !uninstalling_) {
    return;
  }
  // In use: the user cannot retry once the uninstall key is gone, so the system removes it at the
  // next start, as Windows installers do.
  if (Platform().DelayDeleteFile(path)) delayedFiles_.push_back(path);
}
