#include "engine/InstallCopy.h"

#include <algorithm>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/InstallList.h"
#include "engine/UndoGuards.h"
#include "engine/UninstallRecord.h"
#include "pack/ProductRegion.h"
#include "platform/Platform.h"

namespace {

constexpr TInstallState kInstalling = TInstallState::Installing;

// The extension with its dot, as the name's last "." after its last folder delimiter gives it.
std::string ExtensionOf(const std::string& path) {
  const std::string name = NamePart(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

void TInstallCopy::Reset() {
  diskRefused_ = false;
  installList_.clear();
  names_.clear();
  keeps_.clear();
  listIndex_ = 0;
  nameIndex_ = 0;
  currentDisk_ = -1;
  recordedFiles_.clear();
  lastFolder_.clear();
  CloseSource();
  CloseTarget();
  currentSource_.clear();
  currentTarget_.clear();
  currentKeep_ = 0;
  waiting_ = false;
  sourceTime_ = 0;
  bytesDone_ = 0;
  source_.reset();
}

bool TInstallCopy::Start(std::shared_ptr<IProductSource> source, const std::vector<std::string>& list,
                         const std::string& destDirectory) {
  source_ = std::move(source);
  installList_ = list;
  // Every path is checked before anything is written.
  if (!destDirectory.empty() && !undoguard::PlainRelativePath(destDirectory)) {
    run_.Fail(TFailureKind::PathOutside, "DestDirectory=" + destDirectory);
    return false;
  }
  for (const std::string& text : installList_) {
    if (!StaysInsideFolder(ParseInstallListLine(text).path)) {
      run_.Fail(TFailureKind::PathOutside, text);
      return false;
    }
  }
  return true;
}

bool TInstallCopy::Ended() const {
  return currentSource_.empty() && currentTarget_.empty() &&
         listIndex_ == static_cast<std::int32_t>(installList_.size()) &&
         nameIndex_ == static_cast<std::int32_t>(names_.size());
}

void TInstallCopy::Stop() {
  CloseSource();
  CloseTarget();
  // A plain file name, never to be taken for anything else once the copying has stopped.
  currentTarget_.clear();
}

void TInstallCopy::Step() {
  diskRefused_ = false;
  try {
    // After a failure nothing more is done, not even take the next name.
    if (!CopyChunk() && run_.state == kInstalling) NextName();
  } catch (const EProductDamaged& e) {
    if (run_.state == kInstalling) FailOnDamage(e.what());
  } catch (const EFileError& e) {
    // Repeating the step would only meet the same error at every tick: the installation ends
    // here. Targets fail inside WriteChunk, so a file error that gets here is the medium's.
    if (run_.state == kInstalling) FailOnError(TFailureKind::SourceUnreadable, e.SystemWords());
  } catch (const std::exception& e) {
    if (run_.state == kInstalling) FailOnError(TFailureKind::Other, e.what());
  } catch (...) {
    if (run_.state == kInstalling) FailOnError(TFailureKind::Other, std::string());
  }
}

void TInstallCopy::FailOnError(TFailureKind kind, std::string systemMessage) {
  // The file the step was at: the target while it is written, else the source being read or
  // looked for, else the list line whose medium was asked for.
  std::string path;
  if (!currentTarget_.empty() && openTargetName_ == currentTarget_) path = run_.targetRoot + currentTarget_;
  else if (!currentSource_.empty()) path = source_->FullName(currentSource_);
  else if (listIndex_ < static_cast<std::int32_t>(installList_.size())) path = installList_[static_cast<std::size_t>(listIndex_)];
  run_.Fail(kind, std::move(path), std::move(systemMessage));
}

void TInstallCopy::FailOnDamage(std::string message) {
  // Named by the source, even while its target is being written: the fault is the product's.
  const std::string& name = currentSource_.empty() ? openSourceName_ : currentSource_;
  run_.Fail(TFailureKind::SourceDamaged, source_->FullName(name), std::move(message));
}

void TInstallCopy::CloseSource() {
  sourceStream_.reset();
  readPos_ = 0;
  openSourceName_.clear();
}

void TInstallCopy::CloseTarget() {
  targetStream_.reset();
  writePos_ = 0;
  openTargetName_.clear();
}

// --- Copying ---------------------------------------------------------------------------------

bool TInstallCopy::CopyChunk() {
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

bool TInstallCopy::ReadChunk(std::vector<std::uint8_t>& chunk, std::int64_t maxBytes) {
  if (currentSource_.empty()) return false;
  if (openSourceName_ != currentSource_) {
    CloseSource();
    // Pack parts on the medium are neither copied nor recorded. Decided before the file is
    // opened, so that one that cannot be opened, or is not there, is not the end of the
    // installation; a single-file release passes over them too, so that both install the same.
    if (FoldCase(ExtensionOf(currentSource_)) == "._pack") {
      currentSource_.clear();
      currentTarget_.clear();
      return false;
    }
    TSourceFile file = source_->Open(currentSource_);
    if (!file.stream) {
      // A product file missing from the source (after the disk prompt, where the line's disk
      // number asked for another) leaves the product incomplete: the installation fails.
      run_.Fail(TFailureKind::SourceMissing, source_->FullName(currentSource_));
      return false;
    }
    sourceStream_ = std::move(file.stream);
    sourceTime_ = file.lastWrite;
    openSourceName_ = currentSource_;
  }

  const std::int64_t size = sourceStream_->Size();
  const std::int64_t wanted = std::clamp<std::int64_t>(size - readPos_, 0, std::min(maxBytes, ChunkSize));
  chunk.resize(static_cast<std::size_t>(wanted));
  std::size_t got = 0;
  // An empty file is read once all the same: a source that checks what it gives checks it there.
  if (wanted > 0 || size == 0) {
    sourceStream_->Seek(readPos_);
    got = sourceStream_->Read(chunk.data(), chunk.size());
    // A read may end short at an error it throws on the next (the pack's reads of the started file
    // do): only a read that gives nothing is the file's end.
    while (got < chunk.size()) {
      const std::size_t more = sourceStream_->Read(chunk.data() + got, chunk.size() - got);
      if (more == 0) break;
      got += more;
    }
    chunk.resize(got);
  }
  readPos_ += static_cast<std::int64_t>(got);
  // A file that shrank while it was copied ends with what could be read.
  if (readPos_ >= size || static_cast<std::int64_t>(got) < wanted) {
    CloseSource();  // its time stays for the target
    currentSource_.clear();
  }
  return true;
}

bool TInstallCopy::WriteChunk(const std::vector<std::uint8_t>& chunk) {
  if (currentTarget_.empty()) return false;
  std::vector<std::string>& record = run_.recordLines;
  if (openTargetName_ != currentTarget_) {
    CloseTarget();
    const std::string path = run_.targetRoot + currentTarget_;
    if (!NoLinkOnTheWay(currentTarget_) || !EnsureFolders(path)) {
      if (run_.state == kInstalling) run_.Fail(TFailureKind::TargetUnwritable, path);
      return false;
    }
    const std::size_t movedBefore = replaced_.Count();
    // The line goes in first: the file it names may be half written when the rollback comes.
    RecordFile();
    std::string writtenPath = path;
    waiting_ = false;
    if (const TEntryFacts there = Platform().EntryFacts(path); there.attributes != attr::Invalid) {
      if (SameAsInstalled(path, there, chunk)) {
        replaced_.LeftAsItWas(record.size() - 1);
        bytesDone_ += static_cast<std::int64_t>(chunk.size());
        run_.Report("unchanged", path, static_cast<std::int64_t>(chunk.size()));
        currentTarget_.clear();
        return true;
      }
      switch (replaced_.MoveAside(path, record.size() - 1)) {
        case TReplacedFiles::TAside::Moved: break;
        case TReplacedFiles::TAside::InUse:
          // A program holds it: the new file waits beside it for the next start.
          writtenPath = replaced_.Waiting(path, record.size() - 1);
          waiting_ = !writtenPath.empty();
          if (waiting_) break;
          [[fallthrough]];
        case TReplacedFiles::TAside::Failed:
          record.pop_back();  // the file there is untouched and not ours
          return false;
      }
    }
    try {
      // The name is free now; a file that appeared meanwhile is not ours to replace.
      targetStream_ = Platform().CreateFileInside(*run_.product.Held(), writtenPath, FileShare::DenyWrite);
    } catch (const EStreamError& e) {
      // Put back at once; should that fail, the rollback tries again through the line.
      if (waiting_) replaced_.DropLastWaiting();
      if (replaced_.Count() > movedBefore) replaced_.PutBackLast(path);
      if (replaced_.Count() == movedBefore) record.pop_back();
      run_.Fail(TFailureKind::TargetUnwritable, path, e.SystemWords());
      return false;
    }
    openTargetName_ = currentTarget_;
  }
  try {
    targetStream_->Seek(writePos_);
    if (!chunk.empty()) targetStream_->Write(chunk.data(), chunk.size());
  } catch (const EStreamError& e) {
    // A full disk, say; the file stays as far as it was written.
    run_.Fail(TFailureKind::TargetUnwritable, run_.targetRoot + currentTarget_, e.SystemWords());
    return false;
  }
  bytesDone_ += static_cast<std::int64_t>(chunk.size());
  writePos_ = targetStream_->Position();
  if (currentSource_.empty()) {  // the source finished with this chunk
    // One call, on the open handle; a file system without the time loses only the time.
    if (sourceTime_ != 0 && !targetStream_->SetLastWriteTime(sourceTime_)) {
      run_.Report("time not kept", run_.targetRoot + currentTarget_);
    }
    run_.Report("copied", run_.targetRoot + currentTarget_, writePos_);
    CloseTarget();
    // Whole and closed: only now may the system put it in place at the next start.
    if (waiting_ && !replaced_.ScheduleWaiting(recordedFiles_[FoldCase(currentTarget_)])) return false;
    waiting_ = false;
    currentTarget_.clear();
  }
  return true;
}

bool TInstallCopy::SameAsInstalled(const std::string& path, const TEntryFacts& there,
                                   const std::vector<std::uint8_t>& bytes) {
  // Only a file read whole in this one block, whose time is known, and only one a new file would
  // match in attributes too: anything else is replaced. What the name tells is looked at first, so
  // that a file of another size or time (an upgrade's) costs nothing more.
  if (!currentSource_.empty() || sourceTime_ == 0 || (there.attributes & ~(attr::Archive | attr::Normal)) != 0 ||
      there.size != static_cast<std::int64_t>(bytes.size()) || there.lastWrite != sourceTime_) {
    return false;
  }
  try {
    // Asked again through the handle: the name may lead elsewhere by now.
    const std::unique_ptr<TStream> file = Platform().OpenPlainFileInside(*run_.product.Held(), path);
    if (!file || file->Size() != static_cast<std::int64_t>(bytes.size()) || file->LastWriteTime() != sourceTime_) {
      return false;
    }
    compare_.resize(bytes.size());
    std::size_t got = 0;
    while (got < compare_.size()) {
      const std::size_t more = file->Read(compare_.data() + got, compare_.size() - got);
      if (more == 0) break;
      got += more;
    }
    return got == bytes.size() && std::equal(bytes.begin(), bytes.end(), compare_.begin());
  } catch (const EStreamError&) {
    return false;  // unreadable: replaced, as any other file there
  }
}

// --- Names -------------------------------------------------------------------------------------

void TInstallCopy::NextName() {
  if (nameIndex_ == static_cast<std::int32_t>(names_.size())) {
    if (listIndex_ == static_cast<std::int32_t>(installList_.size())) return;
    const TInstallListLine line = ParseInstallListLine(installList_[static_cast<std::size_t>(listIndex_)]);
    if (line.path.empty()) {
      // A line that names nothing is counted as expanded and not shown; it accepts no medium.
      ++listIndex_;
      return;
    }
    if (line.disk != currentDisk_ && line.disk != -1 && source_->HasDisks()) {
      const std::string source = source_->FullName(line.path);
      while (!source_->Present(line.path)) {
        const std::string request = std::to_string(line.disk) + "," + DrivePart(source) + "," + source + "," +
                                    run_.targetRoot + line.path;
        if (!onDiskRequest_ || onDiskRequest_(request) == 0) {
          diskRefused_ = true;
          return;
        }
      }
      // A prompt runs the message loop: the installation may have been cancelled meanwhile.
      if (run_.state != kInstalling) return;
    }
    currentDisk_ = line.disk;
    ++listIndex_;
    ExpandInstallLine(line.path, line.keep);
    if (run_.state != kInstalling) return;
  }
  if (nameIndex_ < static_cast<std::int32_t>(names_.size())) {
    const std::size_t i = static_cast<std::size_t>(nameIndex_);
    const std::int32_t keep = keeps_[i];
    ++nameIndex_;
    run_.displayName = names_[i];
    if (!undoguard::PlainRelativePath(names_[i]) || !record::RecordCanHold(names_[i], keep)) {
      // Its record line would read back as another name, which the uninstaller would then delete.
      run_.Fail(TFailureKind::NameUnrecordable, names_[i]);
      return;
    }
    // A file listed again (by another line, say a folder and then one file in it) is installed
    // and recorded once; it is kept when any of its listings keeps it.
    std::vector<std::string>& record = run_.recordLines;
    if (const auto it = recordedFiles_.find(FoldCase(names_[i])); it != recordedFiles_.end()) {
      if (keep && it->second < record.size()) {
        const record::Line earlier = record::ParseRecordLine(record[it->second]);
        if (earlier.fields.size() >= 2) record[it->second] = record::FileLine(earlier.fields[1], keep);
      }
      return;
    }
    currentSource_ = names_[i];
    currentTarget_ = names_[i];
    currentKeep_ = keep;
  }
}

bool TInstallCopy::NoLinkOnTheWay(const std::string& relative) {
  // The product folder and the levels above it were checked as it was taken, and it is held.
  const std::string link = run_.product.FirstLinkBelow(relative);
  if (link.empty()) return true;
  run_.Fail(TFailureKind::LinkOnTheWay, link);
  return false;
}

void TInstallCopy::RecordFile() {
  recordedFiles_[FoldCase(currentTarget_)] = run_.recordLines.size();
  run_.recordLines.push_back(record::FileLine(currentTarget_, currentKeep_));
}

void TInstallCopy::ExpandInstallLine(const std::string& path, std::int32_t keep) {
  std::vector<std::string> unheld;
  std::vector<std::string> found = source_->Expand(path, &unheld);
  if (!unheld.empty()) {
    run_.Fail(TFailureKind::SourceNameNotHeld, source_->FullName(unheld.front()));
    return;
  }
  for (std::string& name : found) {
    names_.push_back(std::move(name));
    keeps_.push_back(keep);
  }
}

// --- Folders -------------------------------------------------------------------------------------

bool TInstallCopy::EnsureFolders(const std::string& targetPath) {
  const std::string folder = FolderPartAtBackslash(targetPath);
  if (folder == lastFolder_ || Platform().SameTextLocale(folder, lastFolder_)) return true;
  const std::string& root = run_.targetRoot;
  // Cut at every backslash (not by the field splitter, which would join the levels after a
  // bracket left open in a folder name, and so leave them unrecorded).
  const std::vector<std::string> levels = PathLevels(folder);
  std::string prefix;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    prefix += levels[i] + "\\";
    // The product folder and the levels above it are there and held; below it, NoLinkOnTheWay has
    // just found the levels that exist plain.
    if (prefix.size() <= root.size()) continue;
    const std::string relative = prefix.substr(root.size());
    // The levels the last folder shares were made sure of with it: asked again, a tree of many
    // small folders would cost a look at every level for each of them.
    const bool madeSure = lastFolder_.size() >= prefix.size() && lastFolder_.compare(0, prefix.size(), prefix) == 0;
    if (!madeSure && !Platform().FolderExists(prefix)) {
      if (!Platform().CreateFolders(prefix)) return false;
      run_.Report("folder made", prefix);
      run_.product.MadeFolder(relative);
    }
    run_.recordLines.push_back(record::FolderLine(relative));
  }
  lastFolder_ = folder;
  return true;
}
