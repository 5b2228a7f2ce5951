// The installing side of the engine: the install list expanded line by line into names, and each
// name copied to the product folder in chunks, one unit of work a step. Each step copies at most one
// chunk of ChunkSize bytes, or, when nothing is being copied, takes the next name, expanding the next
// list line when the names run out (with the disk check of that line, for a source with disks).
// The product is read through one source (engine/ProductSource.h), the medium or the pack, and the
// copy does not ask which. Every folder level and file
// goes into the record before it is made. A small file costs two steps (its name, its one chunk); a
// larger one a further step per chunk. Source and target stay open across steps. Each installed file
// gets the source's last-write time, where the source knows it, just before it is closed.
//
// Refused before anything of them is written (Failed): an install list line or a DestDirectory
// whose path is rooted, has a drive, a ":" or a ".." level; a file name that the record cannot hold
// (see record::RecordCanHold) or that the undo would refuse (undoguard::PlainRelativePath); a target
// path with a link or junction on the way from the destination folder down. A target file that
// exists is moved aside first (engine/ReplacedFiles.h), unless it already holds what would be
// written: the same bytes and last-write time, read whole in one block, in a plain file with no
// other name and no attribute a new file would not have. Such a file is left as it is, so that a
// repair or a reinstallation of the same release reads each file once instead of renaming, writing
// and deleting it, and a program running from one needs no replacement at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "engine/ProductSource.h"
#include "engine/ReplacedFiles.h"
#include "engine/RunState.h"
#include "platform/Platform.h"

// Gets "disk,drive,full source path,full target path" of a line whose files are not present;
// non-zero: check again; zero: give up (the installation is rolled back).
using TDiskRequest = std::function<std::int32_t(const std::string& request)>;

class TInstallCopy {
 public:
  // At most this many bytes are copied per step.
  static constexpr std::int64_t ChunkSize = 2097152;
  // A step's chunk is read and written in blocks of this size.
  static constexpr std::int64_t CopyBlockSize = 262144;

  TInstallCopy(TRunState& run, TReplacedFiles& replaced, const TDiskRequest& onDiskRequest)
      : run_(run), replaced_(replaced), onDiskRequest_(onDiskRequest) {}
  TInstallCopy(const TInstallCopy&) = delete;
  TInstallCopy& operator=(const TInstallCopy&) = delete;

  // Installs list from source into the product folder run.targetRoot, whose last levels are
  // destDirectory (empty or ending with "\"). False after Fail when DestDirectory or a list line
  // leads outside the destination.
  bool Start(std::shared_ptr<IProductSource> source, const std::vector<std::string>& list,
             const std::string& destDirectory);
  // One step: a chunk, or the next name. Nothing is thrown: an error that escapes the work ends the
  // installation in Failed, naming the file or list line the step was at.
  void Step();
  // The medium asked for was refused in this step: the installation is to be rolled back.
  bool DiskRefused() const { return diskRefused_; }
  // Every list line expanded and every name copied.
  bool Ended() const;
  // The copying stopped where it is (a rollback follows): the files closed, the file being written
  // forgotten.
  void Stop();
  void Reset();

  std::int64_t BytesWritten() const { return bytesDone_; }
  // The file being copied, relative to the source; empty between files.
  const std::string& CurrentSource() const { return currentSource_; }

 private:
  // One chunk of the current file (at most ChunkSize bytes, in blocks of CopyBlockSize): true when
  // a chunk was written, false when there was nothing to copy, the name was passed over or
  // recorded as missing, or the engine failed.
  bool CopyChunk();
  // The next block of currentSource_, at most maxBytes, into chunk (resized to the bytes read);
  // false when there is none to give.
  bool ReadChunk(std::vector<std::uint8_t>& chunk, std::int64_t maxBytes);
  // Writes chunk to currentTarget_ at writePos_, creating the target at its first chunk.
  bool WriteChunk(const std::vector<std::uint8_t>& chunk);
  // Takes the next name, expanding the next list line (with its disk check) when needed.
  void NextName();
  // Appends the names of a list line's path (engine/InstallList.h) with its keep flag.
  void ExpandInstallLine(const std::string& path, std::int32_t keep);
  // Makes sure of the folder chain of targetPath and records the levels below the product folder;
  // false when a level could not be made.
  bool EnsureFolders(const std::string& targetPath);
  // False after Fail when a level of the target path, from the destination folder down to the file
  // itself, is a link or junction: what the undo would refuse is never made.
  bool NoLinkOnTheWay(const std::string& relative);
  // True when the file at path (there: what its name shows) holds bytes, the whole of the current
  // source, under the source's last-write time, as a plain file inside the product folder.
  bool SameAsInstalled(const std::string& path, const TEntryFacts& there, const std::vector<std::uint8_t>& bytes);
  // Records the current file's line, and where it is, for a later listing of the same file.
  void RecordFile();
  // Fail for an error that escaped a step, naming the file or list line the step was at.
  void FailOnError(TFailureKind kind, std::string systemMessage);
  // Fail for damage the source found in the file being read, naming that file.
  void FailOnDamage(std::string message);
  void CloseSource();
  void CloseTarget();

  TRunState& run_;
  TReplacedFiles& replaced_;
  const TDiskRequest& onDiskRequest_;  // the coordinator's, which may be set at any time
  bool diskRefused_ = false;
  std::shared_ptr<IProductSource> source_;
  std::vector<std::string> installList_;
  std::vector<std::string> names_;   // relative to the source's root
  std::vector<std::int32_t> keeps_;  // the keep flag of each name
  std::int32_t listIndex_ = 0;
  std::int32_t nameIndex_ = 0;
  std::int32_t currentDisk_ = -1;  // disk number of the last accepted list line
  std::map<std::string, std::size_t> recordedFiles_;  // case-folded target -> its record line
  std::string lastFolder_;  // target folder (with "\") whose chain was last made sure of
  std::vector<std::uint8_t> chunk_;  // the one chunk buffer, kept between steps
  std::vector<std::uint8_t> compare_;  // an installed file's bytes, read to compare with chunk_
  std::unique_ptr<TStream> sourceStream_;
  std::uint64_t sourceTime_ = 0;  // the last opened source's last-write time; 0 when unknown
  std::unique_ptr<TStream> targetStream_;
  std::string openSourceName_;
  std::string openTargetName_;
  std::string currentSource_;  // relative to the source's root; empty between files
  std::string currentTarget_;  // relative to the product folder
  std::int32_t currentKeep_ = 0;
  bool waiting_ = false;  // the current target is written beside a file in use (engine/ReplacedFiles.h)
  std::int64_t readPos_ = 0;
  std::int64_t writePos_ = 0;
  std::int64_t bytesDone_ = 0;
};
