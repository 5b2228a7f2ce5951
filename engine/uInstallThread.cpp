// TInstall: life cycle, the step, and the installing side (list lines, names, chunks, folders).
// The undoing side is in uInstallUndo.cpp.
#include "engine/uInstallThread.h"

#include <algorithm>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/uMisc.h"
#include "engine/InstallList.h"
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
  RemoveAll = false;
  SourceRoot = sourceRoot;
  TargetRoot = targetDir + destDirectory;
  State = Installing;
  InstallList = list;
  RecordLines.push_back(record::SubLine(destDirectory));
  RecordLines.push_back(record::UninstallerLine());
  uninstallerLine_ = static_cast<std::int32_t>(RecordLines.size()) - 1;
  CheckListPaths(destDirectory);
}

bool TInstall::CheckListPaths(const std::string& destDirectory) {
  if (!StaysInsideFolder(destDirectory)) {
    Fail("DestDirectory \"" + destDirectory + "\" leads outside the destination folder");
    return false;
  }
  for (const std::string& text : InstallList) {
    if (!StaysInsideFolder(ParseInstallListLine(text).path)) {
      Fail("Install list line \"" + text + "\" names a path outside the installation folder");
      return false;
    }
  }
  return true;
}

void TInstall::Fail(std::string reason) {
  State = Failed;
  FailureReason = std::move(reason);
}

void TInstall::Tick() {
  if (!Busy) Step();
}

void TInstall::Step() { RunFor(0); }

void TInstall::RunFor(std::uint32_t budgetMs) {
  if (Busy) return;  // a callback of this very step asked for another
  TBusyGuard busy(Busy);
  const std::uint32_t started = Platform().TickCount();
  // At least one step; the clock is read after each, so a batch overruns its budget by one step
  // at most (one chunk, one name or one record line).
  bool more = true;
  do {
    if (State != Installing && State != Undoing) return;
    more = StepOnce();
  } while (more && (State == Installing || State == Undoing) && Platform().TickCount() - started < budgetMs);
  // After an end, the callbacks have had the last word (and may have started something new).
  if (more && (State == Installing || State == Undoing) && OnProgress) OnProgress(*this);
}

bool TInstall::StepOnce() {
  if (State == Installing) {
    InstallStep();
  } else {
    UndoStep();
  }

  const bool undoEnds = State == Undoing && CurrentTarget.empty() && UndoIndex == -1;
  const bool installEnds = State == Installing && CurrentSource.empty() && CurrentTarget.empty() &&
                           ListIndex == static_cast<std::int32_t>(InstallList.size()) &&
                           NameIndex == static_cast<std::int32_t>(Names.size());
  // The pages see the last step's state before they are told of the end.
  if ((undoEnds || installEnds) && OnProgress) OnProgress(*this);
  if (undoEnds) {
    State = UndoDone;
    if (OnUndoDone) OnUndoDone(*this);
  }
  if (installEnds) {
    State = InstallDone;
    DiscardMovedAside();
    if (OnInstallDone) OnInstallDone(*this);
  }
  return !undoEnds && !installEnds;
}

void TInstall::InstallStep() {
  try {
    // After a failure the engine does nothing more, not even take the next name.
    if (!CopyChunk() && State == Installing) NextName();
  } catch (const std::exception& e) {
    // Repeating the step would only meet the same error at every tick: the installation ends
    // here, and the caller of Tick reports the error.
    if (State == Installing) Fail(e.what());
    throw;
  } catch (...) {
    if (State == Installing) Fail("An unknown error ended the installation at \"" + CurrentTarget + "\"");
    throw;
  }
}

void TInstall::Rollback() {
  RemoveAll = true;
  BeginUndo();
}

void TInstall::CloseSource() {
  SourceStream.reset();
  ReadPos = 0;
  OpenSourceName.clear();
}

void TInstall::CloseTarget() {
  TargetStream.reset();
  WritePos = 0;
  OpenTargetName.clear();
}

void TInstall::Reset() {
  InstallList.clear();
  Names.clear();
  RecordLines.clear();
  Keeps.clear();
  BytesDone = 0;
  ListIndex = 0;
  NameIndex = 0;
  UndoIndex = 0;
  CurrentDisk = -1;
  DisplayName.clear();
  CloseSource();
  CloseTarget();
  CurrentSource.clear();
  CurrentTarget.clear();
  LastFolder.clear();
  CurrentKeep = 0;
  State = Idle;
  Busy = false;
  FailureReason.clear();
  movedAside_.clear();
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
    if (CurrentTarget.empty()) break;  // the file is complete
  }
  return true;
}

bool TInstall::ReadChunk(std::vector<std::uint8_t>& chunk, std::int64_t maxBytes) {
  if (CurrentSource.empty()) return false;
  if (OpenSourceName != CurrentSource) {
    CloseSource();
    const std::string path = SourceRoot + CurrentSource;
    if (!Platform().FileExists(path)) {
      // A missing file is recorded (its line then removes nothing) and passed over silently.
      EnsureFolders(TargetRoot + CurrentTarget);
      RecordFile();
      CloseSource();
      CloseTarget();
      CurrentSource.clear();
      CurrentTarget.clear();
      return false;
    }
    // Pack parts on the medium are neither copied nor recorded. Decided before the file is
    // opened, so that one that cannot be opened is not the end of the installation.
    if (FoldCase(ExtensionOf(CurrentSource)) == "._pack") {
      CurrentSource.clear();
      CurrentTarget.clear();
      return false;
    }
    SourceStream = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
    OpenSourceName = CurrentSource;
  }

  const std::int64_t size = SourceStream->Size();
  const std::int64_t wanted = std::clamp<std::int64_t>(size - ReadPos, 0, std::min(maxBytes, ChunkSize));
  chunk.resize(static_cast<std::size_t>(wanted));
  std::size_t got = 0;
  if (wanted > 0) {
    SourceStream->Seek(ReadPos);
    got = SourceStream->Read(chunk.data(), chunk.size());
    chunk.resize(got);
  }
  ReadPos += static_cast<std::int64_t>(got);
  // A file that shrank while it was copied ends with what could be read.
  if (ReadPos >= size || static_cast<std::int64_t>(got) < wanted) {
    CloseSource();
    CurrentSource.clear();
  }
  return true;
}

bool TInstall::WriteChunk(const std::vector<std::uint8_t>& chunk) {
  if (CurrentTarget.empty()) return false;
  if (OpenTargetName != CurrentTarget) {
    CloseTarget();
    const std::string path = TargetRoot + CurrentTarget;
    EnsureFolders(path);
    const std::size_t movedBefore = movedAside_.size();
    // The line goes in first: the file it names may be half written when the rollback comes.
    RecordFile();
    if (Platform().Attributes(path) != attr::Invalid && !MoveAside(path)) {
      RecordLines.pop_back();  // the file there is untouched and not ours
      return false;
    }
    try {
      // The name is free now; a file that appeared meanwhile is not ours to replace.
      TargetStream = Platform().OpenFile(path, FileMode::CreateNew, FileShare::DenyWrite);
    } catch (const EStreamError& e) {
      if (movedAside_.size() > movedBefore) {
        // Put back at once; should that fail, the rollback tries again through the line.
        if (Platform().RenameFile(movedAside_.back().aside, path)) movedAside_.pop_back();
      }
      if (movedAside_.size() == movedBefore) RecordLines.pop_back();
      Fail(e.what());
      return false;
    }
    OpenTargetName = CurrentTarget;
  }
  try {
    TargetStream->Seek(WritePos);
    if (!chunk.empty()) TargetStream->Write(chunk.data(), chunk.size());
  } catch (const EStreamError& e) {
    Fail(e.what());  // a full disk, say; the file stays as far as it was written
    return false;
  }
  BytesDone += static_cast<std::int64_t>(chunk.size());
  WritePos = TargetStream->Position();
  if (CurrentSource.empty()) {  // the source finished with this chunk
    Report("copied", TargetRoot + CurrentTarget, WritePos);
    CloseTarget();
    CurrentTarget.clear();
  }
  return true;
}

// --- Names -----------------------------------------------------------------------------------

void TInstall::NextName() {
  if (NameIndex == static_cast<std::int32_t>(Names.size())) {
    if (ListIndex == static_cast<std::int32_t>(InstallList.size())) return;
    const TInstallListLine line = ParseInstallListLine(InstallList[static_cast<std::size_t>(ListIndex)]);
    if (line.path.empty()) {
      // A line that names nothing is counted as expanded and not shown; it accepts no medium.
      ++ListIndex;
      return;
    }
    if (line.disk != CurrentDisk && line.disk != -1) {
      const std::string source = SourceRoot + line.path;
      while (!PathPresent(source)) {
        if (!OnDiskRequest) {
          Rollback();
          break;
        }
        const std::string request = std::to_string(line.disk) + "," + DrivePart(source) + "," + source + "," +
                                    TargetRoot + line.path;
        if (OnDiskRequest(request) == 0) {
          Rollback();
          break;
        }
      }
    }
    if (State == Undoing) return;
    CurrentDisk = line.disk;
    ++ListIndex;
    ExpandInstallLine(line.path, line.keep);
  }
  if (NameIndex < static_cast<std::int32_t>(Names.size())) {
    const std::size_t i = static_cast<std::size_t>(NameIndex);
    const std::int32_t keep = StrToIntDef(Keeps[i], 0);
    ++NameIndex;
    DisplayName = Names[i];
    if (!StaysInsideFolder(Names[i]) || !record::RecordCanHold(Names[i], keep)) {
      // Its record line would read back as another name, which the uninstaller would then delete.
      Fail("The file name \"" + Names[i] + "\" cannot be recorded for the uninstaller (a comma, bracket or quote in it)");
      return;
    }
    // A file listed again (by another line, say a folder and then one file in it) is installed
    // and recorded once; it is kept when any of its listings keeps it.
    if (const auto it = recordedFiles_.find(FoldCase(Names[i])); it != recordedFiles_.end()) {
      if (keep && it->second < RecordLines.size()) {
        const record::Line earlier = record::ParseRecordLine(RecordLines[it->second]);
        if (earlier.fields.size() >= 2) RecordLines[it->second] = record::FileLine(earlier.fields[1], keep);
      }
      return;
    }
    CurrentSource = Names[i];
    CurrentTarget = Names[i];
    CurrentKeep = keep;
  }
}

void TInstall::RecordFile() {
  recordedFiles_[FoldCase(CurrentTarget)] = RecordLines.size();
  RecordLines.push_back(record::FileLine(CurrentTarget, CurrentKeep));
}

void TInstall::ExpandInstallLine(const std::string& path, std::int32_t keep) {
  for (std::string& name : ExpandInstallPath(SourceRoot, path)) {
    Names.push_back(std::move(name));
    Keeps.push_back(std::to_string(keep));
  }
}

// --- Folders and media -----------------------------------------------------------------------

bool TInstall::EnsureFolders(const std::string& targetPath) {
  const std::string folder = FolderPartAtBackslash(targetPath);
  if (Platform().SameTextLocale(folder, LastFolder)) return true;
  // Cut at every backslash (not by the field splitter, which would join the levels after a
  // bracket left open in a folder name, and so leave them unrecorded).
  const std::vector<std::string> levels = PathLevels(folder);
  std::string prefix;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    prefix += levels[i] + "\\";
    if (!Platform().FolderExists(prefix)) {
      if (!Platform().CreateFolders(prefix)) return false;
      Report("folder made", prefix);
    }
    if (prefix.size() > TargetRoot.size()) {
      RecordLines.push_back(record::FolderLine(ReplaceAllNoCase(prefix, TargetRoot, "")));
    }
  }
  LastFolder = folder;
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
