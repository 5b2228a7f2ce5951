// TInstall: life cycle, the step, and the installing side (list lines, names, chunks, folders).
// The undoing side is in uInstallUndo.cpp.
#include "engine/uInstallThread.h"

#include <algorithm>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/uMisc.h"
#include "engine/InstallList.h"
#include "engine/UndoGuards.h"
#include "engine/UninstallRecord.h"
#include "platform/Platform.h"

namespace {

// Sets the flag for its lifetime, so that no way out of a step leaves it set.
class TBusyGuard {
 public:
  explicit TBusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~TBusyGuard() { flag_ = false; }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  bool& flag_;
};

// The extension with its dot, as the name's last "." after its last folder delimiter gives it.
std::string ExtensionOf(const std::string& path) {
  const std::string name = NamePart(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }


}  // namespace

TInstall::TInstall() { Reset(); }

TInstall::~TInstall() { Reset(); }

void TInstall::StartInstall(const std::string& sourceRoot, const std::string& targetDir,
                            const std::vector<std::string>& list, const std::string& destDirectory) {
  if (list.empty()) return;
  Reset();
  removeAll_ = false;
  sourceRoot_ = sourceRoot;
  targetRoot_ = targetDir + destDirectory;
  targetFolder_ = targetDir;
  destDirectory_ = destDirectory;
  state_ = Installing;
  installList_ = list;
  recordLines_.push_back(record::SubLine(destDirectory));
  recordLines_.push_back(record::UninstallerLine());
  uninstallerLine_ = static_cast<std::int32_t>(recordLines_.size()) - 1;
  if (CheckListPaths(destDirectory) && TakeProductFolder(true)) RecoverInterrupted();
}

bool TInstall::TakeProductFolder(bool install) {
  std::vector<std::string> made;
  const TProductFolder::Outcome outcome = product_.Take(targetRoot_, install, &made);
  for (const std::string& folder : made) Report("folder made", folder);
  switch (outcome) {
    case TProductFolder::Outcome::Held:
      return true;
    case TProductFolder::Outcome::Missing:
      return !install;
    case TProductFolder::Outcome::Link:
      Fail(TFailureKind::LinkOnTheWay, product_.Refused());
      return false;
    case TProductFolder::Outcome::Unheld:
      Fail(TFailureKind::TargetUnwritable, product_.Refused());
      return false;
  }
  return false;
}

bool TInstall::CheckListPaths(const std::string& destDirectory) {
  if (!destDirectory.empty() && !undoguard::PlainRelativePath(destDirectory)) {
    Fail(TFailureKind::PathOutside, "DestDirectory=" + destDirectory);
    return false;
  }
  for (const std::string& text : installList_) {
    if (!StaysInsideFolder(ParseInstallListLine(text).path)) {
      Fail(TFailureKind::PathOutside, text);
      return false;
    }
  }
  return true;
}

__attribute__((noinline)) void TInstall::Fail(TFailureKind kind, std::string path, std::string systemMessage) {
  state_ = Failed;
  failure_ = {kind, std::move(path), std::move(systemMessage)};
}

void TInstall::FailOnError(TFailureKind kind, std::string systemMessage) {
  // The file the step was at: the target while it is written, else the source being read or
  // looked for, else the list line whose medium was asked for.
  std::string path;
  if (!currentTarget_.empty() && openTargetName_ == currentTarget_) path = targetRoot_ + currentTarget_;
  else if (!currentSource_.empty()) path = sourceRoot_ + currentSource_;
  else if (listIndex_ < static_cast<std::int32_t>(installList_.size())) path = installList_[static_cast<std::size_t>(listIndex_)];
  Fail(kind, std::move(path), std::move(systemMessage));
}

void TInstall::Tick() {
  if (!busy_) Step();
}

void TInstall::Step() { RunFor(0); }

void TInstall::RunFor(std::uint32_t budgetMs) {
  if (busy_) return;  // a callback of this very step asked for another
  TBusyGuard busy(busy_);
  const std::uint32_t started = Platform().TickCount();
  // At least one step; the clock is read after each, so a batch overruns its budget by one step
  // at most (one chunk, one name or one record line).
  bool more = true;
  do {
    if (state_ != Installing && state_ != Undoing) return;
    more = StepOnce();
  } while (more && (state_ == Installing || state_ == Undoing) && Platform().TickCount() - started < budgetMs);
  // After an end, the callbacks have had the last word (and may have started something new).
  if (more && (state_ == Installing || state_ == Undoing) && OnProgress) OnProgress(*this);
}

bool TInstall::StepOnce() {
  if (state_ == Installing) {
    InstallStep();
  } else {
    UndoStep();
  }

  const bool undoEnds = state_ == Undoing && currentTarget_.empty() && undoIndex_ == -1;
  const bool installEnds = state_ == Installing && currentSource_.empty() && currentTarget_.empty() &&
                           listIndex_ == static_cast<std::int32_t>(installList_.size()) &&
                           nameIndex_ == static_cast<std::int32_t>(names_.size());
  // The pages see the last step's state before they are told of the end.
  if ((undoEnds || installEnds) && OnProgress) OnProgress(*this);
  if (undoEnds) {
    FinishUndo();
    state_ = UndoDone;
    if (OnUndoDone) OnUndoDone(*this);
  }
  if (installEnds) {
    state_ = InstallDone;
    DiscardMovedAside();
    if (OnInstallDone) OnInstallDone(*this);
  }
  return !undoEnds && !installEnds;
}

void TInstall::InstallStep() {
  try {
    // After a failure the engine does nothing more, not even take the next name.
    if (!CopyChunk() && state_ == Installing) NextName();
  } catch (const EFileError& e) {
    // Repeating the step would only meet the same error at every tick: the installation ends
    // here. Targets fail inside WriteChunk, so a file error that gets here is the medium's.
    if (state_ == Installing) FailOnError(TFailureKind::SourceUnreadable, e.SystemWords());
  } catch (const std::exception& e) {
    if (state_ == Installing) FailOnError(TFailureKind::Other, e.what());
  } catch (...) {
    if (state_ == Installing) FailOnError(TFailureKind::Other, std::string());
  }
}

void TInstall::Rollback() {
  // A removal refused as it began has nothing to undo.
  if (uninstalling_ && state_ == Failed) return;
  removeAll_ = true;
  BeginUndo();
}

void TInstall::CloseSource() {
  sourceStream_.reset();
  readPos_ = 0;
  openSourceName_.clear();
}

void TInstall::CloseTarget() {
  targetStream_.reset();
  writePos_ = 0;
  openTargetName_.clear();
}

void TInstall::Reset() {
  installList_.clear();
  names_.clear();
  recordLines_.clear();
  keeps_.clear();
  bytesDone_ = 0;
  listIndex_ = 0;
  nameIndex_ = 0;
  undoIndex_ = 0;
  currentDisk_ = -1;
  displayName_.clear();
  CloseSource();
  CloseTarget();
  currentSource_.clear();
  currentTarget_.clear();
  lastFolder_.clear();
  currentKeep_ = 0;
  state_ = Idle;
  busy_ = false;
  failure_ = TInstallFailure();
  movedAside_.clear();
  journal_.reset();  // closed, not deleted: what it names is still aside
  journalPath_.clear();
  journalEarlier_ = 0;
  subChains_.clear();
  product_.Release();
  recordedFiles_.clear();
  executingIndex_ = -1;
  uninstallerLine_ = -1;
  uninstalling_ = false;
  keyName_.clear();
  delayedFiles_.clear();
}

// --- Copying ---------------------------------------------------------------------------------

bool TInstall::CopyChunk() {
  // The chunk goes through in blocks that stay in the processor's cache: a 2 MiB buffer filled
  // and then written out is read back from memory, which measured slower than the system's own
  // copy under Wine.
  for (std::int64_t copied = 0; copied < ChunkSize; copied += CopyBlockSize) {
    if (!ReadChunk(chunk_, CopyBlockSize)) return copied > 0;
    if (!WriteChunk(chunk_)) return false;
    if (currentTarget_.empty()) break;  // the file is complete
  }
  return true;
}

bool TInstall::ReadChunk(std::vector<std::uint8_t>& chunk, std::int64_t maxBytes) {
  if (currentSource_.empty()) return false;
  if (openSourceName_ != currentSource_) {
    CloseSource();
    const std::string path = sourceRoot_ + currentSource_;
    // Pack parts on the medium are neither copied nor recorded. Decided before the file is
    // opened, so that one that cannot be opened, or is not there, is not the end of the installation.
    if (FoldCase(ExtensionOf(currentSource_)) == "._pack") {
      currentSource_.clear();
      currentTarget_.clear();
      return false;
    }
    if (!Platform().FileExists(path)) {
      // A product file missing from the medium (after the disk prompt, where the line's disk
      // number asked for another) leaves the product incomplete: the installation fails.
      Fail(TFailureKind::SourceMissing, path);
      return false;
    }
    sourceStream_ = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
    openSourceName_ = currentSource_;
  }

  const std::int64_t size = sourceStream_->Size();
  const std::int64_t wanted = std::clamp<std::int64_t>(size - readPos_, 0, std::min(maxBytes, ChunkSize));
  chunk.resize(static_cast<std::size_t>(wanted));
  std::size_t got = 0;
  if (wanted > 0) {
    sourceStream_->Seek(readPos_);
    got = sourceStream_->Read(chunk.data(), chunk.size());
    chunk.resize(got);
  }
  readPos_ += static_cast<std::int64_t>(got);
  // A file that shrank while it was copied ends with what could be read.
  if (readPos_ >= size || static_cast<std::int64_t>(got) < wanted) {
    CloseSource();
    currentSource_.clear();
  }
  return true;
}

bool TInstall::WriteChunk(const std::vector<std::uint8_t>& chunk) {
  if (currentTarget_.empty()) return false;
  if (openTargetName_ != currentTarget_) {
    CloseTarget();
    const std::string path = targetRoot_ + currentTarget_;
    if (!NoLinkOnTheWay(currentTarget_) || !EnsureFolders(path)) {
      if (state_ == Installing) Fail(TFailureKind::TargetUnwritable, path);
      return false;
    }
    const std::size_t movedBefore = movedAside_.size();
    // The line goes in first: the file it names may be half written when the rollback comes.
    RecordFile();
    if (Platform().Attributes(path) != attr::Invalid && !MoveAside(path)) {
      recordLines_.pop_back();  // the file there is untouched and not ours
      return false;
    }
    try {
      // The name is free now; a file that appeared meanwhile is not ours to replace.
      targetStream_ = Platform().CreateFileInside(*product_.Held(), path, FileShare::DenyWrite);
    } catch (const EStreamError& e) {
      if (movedAside_.size() > movedBefore) {
        // Put back at once; should that fail, the rollback tries again through the line.
        if (Platform().RenameInside(*product_.Held(), movedAside_.back().aside, path)) movedAside_.pop_back();
      }
      if (movedAside_.size() == movedBefore) recordLines_.pop_back();
      Fail(TFailureKind::TargetUnwritable, path, e.SystemWords());
      return false;
    }
    openTargetName_ = currentTarget_;
  }
  try {
    targetStream_->Seek(writePos_);
    if (!chunk.empty()) targetStream_->Write(chunk.data(), chunk.size());
  } catch (const EStreamError& e) {
    // A full disk, say; the file stays as far as it was written.
    Fail(TFailureKind::TargetUnwritable, targetRoot_ + currentTarget_, e.SystemWords());
    return false;
  }
  bytesDone_ += static_cast<std::int64_t>(chunk.size());
  writePos_ = targetStream_->Position();
  if (currentSource_.empty()) {  // the source finished with this chunk
    Report("copied", targetRoot_ + currentTarget_, writePos_);
    CloseTarget();
    currentTarget_.clear();
  }
  return true;
}

// --- Names -------------------------------------------------------------------------------------

void TInstall::NextName() {
  if (nameIndex_ == static_cast<std::int32_t>(names_.size())) {
    if (listIndex_ == static_cast<std::int32_t>(installList_.size())) return;
    const TInstallListLine line = ParseInstallListLine(installList_[static_cast<std::size_t>(listIndex_)]);
    if (line.path.empty()) {
      // A line that names nothing is counted as expanded and not shown; it accepts no medium.
      ++listIndex_;
      return;
    }
    if (line.disk != currentDisk_ && line.disk != -1) {
      const std::string source = sourceRoot_ + line.path;
      while (!PathPresent(source)) {
        if (!OnDiskRequest) {
          Rollback();
          break;
        }
        const std::string request = std::to_string(line.disk) + "," + DrivePart(source) + "," + source + "," +
                                    targetRoot_ + line.path;
        if (OnDiskRequest(request) == 0) {
          Rollback();
          break;
        }
      }
    }
    if (state_ == Undoing) return;
    currentDisk_ = line.disk;
    ++listIndex_;
    ExpandInstallLine(line.path, line.keep);
    if (state_ != Installing) return;
  }
  if (nameIndex_ < static_cast<std::int32_t>(names_.size())) {
    const std::size_t i = static_cast<std::size_t>(nameIndex_);
    const std::int32_t keep = keeps_[i];
    ++nameIndex_;
    displayName_ = names_[i];
    if (!undoguard::PlainRelativePath(names_[i]) || !record::RecordCanHold(names_[i], keep)) {
      // Its record line would read back as another name, which the uninstaller would then delete.
      Fail(TFailureKind::NameUnrecordable, names_[i]);
      return;
    }
    // A file listed again (by another line, say a folder and then one file in it) is installed
    // and recorded once; it is kept when any of its listings keeps it.
    if (const auto it = recordedFiles_.find(FoldCase(names_[i])); it != recordedFiles_.end()) {
      if (keep && it->second < recordLines_.size()) {
        const record::Line earlier = record::ParseRecordLine(recordLines_[it->second]);
        if (earlier.fields.size() >= 2) recordLines_[it->second] = record::FileLine(earlier.fields[1], keep);
      }
      return;
    }
    currentSource_ = names_[i];
    currentTarget_ = names_[i];
    currentKeep_ = keep;
  }
}

bool TInstall::NoLinkOnTheWay(const std::string& relative) {
  // The product folder and the levels above it were checked as it was taken, and it is held.
  const std::string link = product_.FirstLinkBelow(relative);
  if (link.empty()) return true;
  Fail(TFailureKind::LinkOnTheWay, link);
  return false;
}

void TInstall::RecordFile() {
  recordedFiles_[FoldCase(currentTarget_)] = recordLines_.size();
  recordLines_.push_back(record::FileLine(currentTarget_, currentKeep_));
}

void TInstall::ExpandInstallLine(const std::string& path, std::int32_t keep) {
  std::vector<std::string> unheld;
  std::vector<std::string> found = ExpandInstallPath(sourceRoot_, path, &unheld);
  if (!unheld.empty()) {
    Fail(TFailureKind::SourceNameNotHeld, sourceRoot_ + unheld.front());
    return;
  }
  for (std::string& name : found) {
    names_.push_back(std::move(name));
    keeps_.push_back(keep);
  }
}

// --- Folders and media -----------------------------------------------------------------------

bool TInstall::EnsureFolders(const std::string& targetPath) {
  const std::string folder = FolderPartAtBackslash(targetPath);
  if (folder == lastFolder_ || Platform().SameTextLocale(folder, lastFolder_)) return true;
  // Cut at every backslash (not by the field splitter, which would join the levels after a
  // bracket left open in a folder name, and so leave them unrecorded).
  const std::vector<std::string> levels = PathLevels(folder);
  std::string prefix;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    prefix += levels[i] + "\\";
    // The product folder and the levels above it are there and held; below it, NoLinkOnTheWay has
    // just found the levels that exist plain.
    if (prefix.size() <= targetRoot_.size()) continue;
    const std::string relative = prefix.substr(targetRoot_.size());
    // The levels the last folder shares were made sure of with it: asked again, a tree of many
    // small folders would cost a look at every level for each of them.
    const bool madeSure = lastFolder_.size() >= prefix.size() && lastFolder_.compare(0, prefix.size(), prefix) == 0;
    if (!madeSure && !Platform().FolderExists(prefix)) {
      if (!Platform().CreateFolders(prefix)) return false;
      Report("folder made", prefix);
      product_.MadeFolder(relative);
    }
    recordLines_.push_back(record::FolderLine(relative));
  }
  lastFolder_ = folder;
  return true;
}

bool TInstall::PathPresent(const std::string& path) {
  TCriticalErrorsOff quiet;
  if (EndsWithBackslash(path)) return Platform().FolderExists(path);
  if (HasWildcards(NamePart(path))) {
    for (const FindEntry& e : Platform().FindFiles(path)) {
      if (!IsDotEntry(e.name) && !(e.attributes & attr::Directory)) return true;
    }
    return false;
  }
  return Platform().FileExists(path);
}
