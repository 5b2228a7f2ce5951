#include "engine/RecordUndo.h"

#include <exception>
#include <unordered_set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"
#include "engine/UndoGuards.h"
#include "engine/UninstallRecord.h"
#include "platform/Platform.h"

namespace {

// The "file" line's keep rule: a third field that reads as the number 1 keeps the file, unless
// everything is to go.
bool KeptByUninstall(const record::Line& line, bool removeAll) {
  return !removeAll && line.fields.size() >= 3 && StrToIntDef(line.fields[2], 0) == 1;
}

}  // namespace

void TRecordUndo::Reset() {
  uninstalling_ = false;
  uninstallerLine_ = -1;
  undoIndex_ = 0;
  executingIndex_ = -1;
  current_.clear();
  subChains_.clear();
}

void TRecordUndo::Begin() {
  undoIndex_ = static_cast<std::int32_t>(run_.recordLines.size()) - 1;
  MarkFoldersNamedEarlier();
  current_.clear();
  executingIndex_ = -1;
}

void TRecordUndo::MarkFoldersNamedEarlier() {
  const std::vector<std::string>& lines = run_.recordLines;
  folderAgainLater_.assign(lines.size(), false);
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const record::Line line = record::ParseRecordLine(lines[i]);
    if (line.kind != record::Kind::File || line.fields.size() < 2 || !EndsWithBackslash(line.fields[1])) continue;
    if (!seen.insert(FoldCase(line.fields[1])).second) folderAgainLater_[i] = true;
  }
}

void TRecordUndo::Step() {
  ExecuteRecord();
  PrepareNext();
}

void TRecordUndo::ExecuteRecord() {
  if (current_.empty()) return;
  try {
    const record::Line line = record::ParseRecordLine(current_);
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
          if (!run_.product.Held() || !undoguard::PlainRelativePath(target) ||
              !run_.product.FirstLinkBelow(target).empty()) {
            break;
          }
          if (executingIndex_ >= 0 && static_cast<std::size_t>(executingIndex_) < folderAgainLater_.size() &&
              folderAgainLater_[static_cast<std::size_t>(executingIndex_)]) {
            break;
          }
          const std::string path = run_.targetRoot + target;
          // No look before the removal: it finds out itself that nothing, or another kind of
          // entry, is there, and a look more per line is a good part of a removal's cost.
          if (EndsWithBackslash(target)) {
            RemoveEmptyFolder(path, true);
          } else if (!uninstalling_ && replaced_.WasLeftAsItWas(executingIndex_)) {
            // It held what would have been written, and was not touched: the earlier file stays.
          } else if (uninstalling_ || !replaced_.UndoWaiting(executingIndex_)) {
            // (A file that waited for the next start never took the name: what is there stays.)
            RemoveInstalledFile(path);
            if (!uninstalling_) replaced_.Restore(executingIndex_);
          }
          break;
        }
        case record::Kind::Reg:
          if (line.fields.size() >= 3 &&
              undoguard::RegistryKeyAllowed(line.fields[1], line.fields[2], removal_.KeyName())) {
            RemoveRegistryRecord(current_);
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
  current_.clear();
  executingIndex_ = -1;
}

void TRecordUndo::PrepareNext() {
  if (undoIndex_ < 0) return;
  const std::vector<std::string>& lines = run_.recordLines;
  if (undoIndex_ >= static_cast<std::int32_t>(lines.size())) {
    undoIndex_ = static_cast<std::int32_t>(lines.size()) - 1;  // the list was cut meanwhile
    if (undoIndex_ < 0) return;
  }
  current_ = lines[static_cast<std::size_t>(undoIndex_)];
  executingIndex_ = undoIndex_;
  const record::Line line = record::ParseRecordLine(current_);
  const std::vector<std::string>& f = line.fields;
  std::string& shown = run_.displayName;
  // Lines of an unknown kind, and lines too short for their kind (a damaged record), leave the
  // name shown for the line before.
  switch (line.kind) {
    case record::Kind::Sub:
    case record::Kind::Link:
      if (f.size() >= 2) shown = f[1];
      break;
    case record::Kind::File:
      if (f.size() >= 2) shown = KeptByUninstall(line, removeAll_) ? std::string() : f[1];
      break;
    case record::Kind::Reg:
      // No separator: a value line shows the root name run together with the value name.
      if (f.size() >= 4) shown = f[1] + f[3];
      else if (f.size() == 3) shown = f[1] + f[2];
      break;
    case record::Kind::Other:
      break;
  }
  --undoIndex_;
}

void TRecordUndo::RemoveFolderChains() {
  if (run_.product.ChainPlain()) {
    for (const std::string& chain : subChains_) RemoveSubFolders(chain);
  }
  subChains_.clear();
}

void TRecordUndo::RemoveSubFolders(const std::string& chain) {
  // Cut at every backslash, like the folder levels of the installation.
  const std::vector<std::string> s = PathLevels(chain);
  const std::vector<std::string> b = PathLevels(run_.targetRoot);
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

void TRecordUndo::RemoveRegistryRecord(const std::string& line) {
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
void TRecordUndo::RemoveEmptyFolder(const std::string& path, bool held) {
  if (path.empty()) return;
  const IHeldFolder* folder = run_.product.Held();
  const RemoveOutcome outcome =
      held && folder ? Platform().RemoveEntryInside(*folder, path, true) : Platform().RemoveEntry(path, true);
  if (outcome == RemoveOutcome::Refused && uninstalling_) removal_.FolderKept(path);
}

void TRecordUndo::RemoveInstalledFile(const std::string& path) {
  if (removal_.PassesOver(path)) return;
  const IHeldFolder* folder = run_.product.Held();
  if (!folder || Platform().RemoveEntryInside(*folder, path, false) != RemoveOutcome::Refused || !uninstalling_) return;
  // In use: the user cannot retry once the uninstall key is gone, so the system removes it at the
  // next start, as Windows installers do.
  removal_.FileInUse(path);
}
