// Writes and reads the pack region of a host file (layout in pack/PackFormat.h). One object is a
// reader or a writer for its whole life.
//
// Reader: TFilePack(file, PackOpen::Read or PackOpen::ReadKeptOpen, start, end) (start = end means
// the whole file), then GetEntryByName / GetEntry / GetNames. A region that is not a pack sets
// OpenFailed and leaves the pack empty; file errors of the platform are thrown (EFileError).
// Writer: TFilePack(file, PackOpen::Write, start, 0) on a file that already holds `start` bytes
// (or 0 to create it), then Add per file, Save, destruction; the caller appends the trailer after.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Jobs.h"
#include "common/Stream.h"
#include "pack/uHashTable.h"

class TPackEntryStream;

struct TFilePackEntry {
  std::int64_t dataOffset = 0;    // relative to the region start
  std::uint32_t storedSize = 0;   // after compression and scrambling
  std::uint32_t payloadSize = 0;  // the file as added
  std::uint32_t compressed = 0;   // readers take any non-zero value as set
  std::uint32_t scrambled = 0;
  std::uint32_t checksum = 0;     // BlockChecksum of the stored bytes
};

// The state of one entry's stored bytes, as packtool reports it.
enum class StoredState {
  Ok,         // inside the region, checksum matches
  Unchecked,  // inside the region, 16 MiB or more: no checksum is verified
  Damaged,    // checksum differs
  Outside,    // the stored bytes do not lie inside the region
};

// How a pack opens its file by name.
enum class PackOpen {
  Read,          // a reader that opens the file for each read and closes it again
  ReadKeptOpen,  // a reader that holds the file open for its life
  Write,         // a writer, holding the file open until its destruction
};

class TFilePack {
 public:
  TFilePack(const std::string& fileName, PackOpen open, std::int64_t regionStart, std::int64_t regionEnd);
  // A reader over a stream the caller holds open (the running program's own file, held from
  // start-up so that it cannot be swapped): the pack reads only through it and never opens the
  // file by name. Regions as above.
  TFilePack(std::shared_ptr<TStream> hostFile, std::int64_t regionStart, std::int64_t regionEnd);
  // A writer into a stream the caller holds (a file it has just made new), from regionStart on;
  // the pack never opens the file by name.
  TFilePack(std::shared_ptr<TStream> hostFile, std::int64_t regionStart);
  ~TFilePack();
  TFilePack(const TFilePack&) = delete;
  TFilePack& operator=(const TFilePack&) = delete;

  // Appends one entry and returns its number (low 16 bits); 0 when not open for writing. The
  // source stays the caller's. Refuses (EStreamError) a name longer than 65535 bytes and a
  // source of 4 GiB or more; a source above the 512 MiB expansion limit is stored uncompressed
  // so that it stays readable.
  std::uint16_t Add(const std::string& name, TStream& source, bool compress, bool scramble);
  // Appends an entry per name, in order, with the bytes that Add one by one would write; several
  // small entries, and the blocks of a large one, are compressed at the same time on the job
  // runner, and the sources are read meanwhile. open(i) gives entry i's source (read from its
  // start to its size); it is called in order, on any thread the runner uses but one at a time.
  // added(i, size) is told on the calling thread, in order, once entry i is written. Refusals and
  // file errors as for Add; after one the pack is unfinished (Save has not run) and is discarded.
  void AddFiles(const std::vector<std::string>& names, const std::function<std::unique_ptr<TStream>(std::size_t)>& open,
                bool compress, bool scramble, const std::function<void(std::size_t, std::int64_t)>& added);
  // The runner of the compression jobs; by default they run in turn on the calling thread.
  void SetJobRunner(JobRunner runner) { runner_ = std::move(runner); }
  // How much input a writer holds at once (the sources of waiting small entries, or a window of a
  // large one; at least 64 KiB) and how much one job compresses. The output does not depend on them.
  void SetWorkSizes(std::size_t window, std::size_t job);
  // Compressed entries that compression would not make smaller are stored as they are: one whose
  // compressed bytes are no fewer than its own, and one whose samples do not shrink
  // (LooksIncompressible) is not compressed at all. Off by default, which keeps the bytes that
  // earlier writers gave.
  void SetStoreIncompressible(bool on) { storeIncompressible_ = on; }
  // A writer's 256-byte salt, for output that a later build can reproduce byte for byte; only
  // before the first entry (std::logic_error after).
  void SetSalt(const std::uint8_t* salt);
  // Writes directory, index and header block; false when no file is open.
  bool Save();
  // The decoded payload, or null for an index out of range, a damaged entry (the hooks are told
  // its name) and a payload that does not expand.
  std::unique_ptr<TMemoryStream> GetEntry(int index);
  // Entry index's payload as a read-only stream that decodes as it is read (pack/EntryStream.h),
  // window stored bytes at a time (kEntryReadWindow unless told); it holds the host file open for
  // its life. Null for an index out of range and for a writer. EPackEntryDamaged at once for a
  // record whose stored bytes lie outside the region; damage met later is thrown by the reads.
  std::unique_ptr<TPackEntryStream> OpenEntryStream(int index);
  std::unique_ptr<TPackEntryStream> OpenEntryStream(int index, std::size_t window);
  int IndexOf(const std::string& name);
  std::unique_ptr<TMemoryStream> GetEntryByName(const std::string& name);
  std::vector<std::string> GetNames() const { return names_; }

  // Inspection, for tools.
  StoredState CheckStored(int index);
  // The most bytes entry index's payload can be: its stored size for a stored entry, and
  // LargestExpandedSize of it (pack/uCompress.h) for a compressed one. A directory that gives more
  // is damaged; GetEntry refuses such an entry before reading it.
  std::uint64_t LargestPayload(int index) const;
  // The most bytes all payloads add up to when each entry is read once: the region's size times
  // the largest expansion of a compressed stream (the writer gives every entry stored bytes of its
  // own). Entries that share stored bytes can ask for far more; tools that read every entry stop
  // at this bound.
  std::uint64_t PayloadBudget() const;
  int EntryCount() const { return entryCount_; }
  const TFilePackEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  const std::string& Name(int index) const { return names_[static_cast<std::size_t>(index)]; }
  std::uint32_t Version() const { return version_; }
  std::uint32_t HeaderKey() const { return headerKey_; }
  bool HasIndex() const { return index_ != nullptr; }
  bool IndexLoaded() const { return indexLoaded_; }
  std::int64_t RegionStart() const { return regionStart_; }
  std::int64_t RegionEnd() const { return regionEnd_; }

  bool OpenFailed = false;
  bool KeepOpen = false;
  std::function<void(const std::string&)> OnChecksumError;
  void (*ChecksumErrorProc)(const std::string&) = nullptr;

 private:
  void OpenReader();
  void OpenWriter();
  bool ReadPack();
  void EnsureOpen();
  void CloseUnlessKeepOpen();
  void ReportDamage(int index);
  // Reads the stored bytes of an entry; null when they do not lie inside the region.
  std::unique_ptr<TMemoryStream> ReadStored(int index);

  // The write path (uFilePackWrite.cpp): small compressed entries are read a window's worth at a
  // time and compressed together, while the previous window is written and the next one read;
  // anything else is written as it is read, a window at a time.
  void WriteEntries(const std::vector<std::string>& names, const std::function<TStream&(std::size_t)>& source,
                    bool compress, bool scramble);
  void WriteStreamed(const std::string& name, TStream& source, std::uint32_t size, bool compress, bool scramble,
                     std::size_t tag);
  // Scrambles (when asked) the stored bytes written at dataOffset and returns their checksum.
  std::uint32_t SealWritten(std::int64_t dataOffset, std::uint32_t storedSize, bool scramble);
  void Record(const std::string& name, const TFilePackEntry& entry, std::size_t tag);

  JobRunner runner_ = RunJobsInOrder;
  std::size_t window_ = 4u << 20;
  std::size_t job_ = 256u << 10;
  std::function<void(std::size_t, std::int64_t)> added_;

  std::unique_ptr<THashTable> index_;
  std::shared_ptr<TStream> file_;  // a held host stream is shared with its holder
  std::vector<TFilePackEntry> entries_;
  std::vector<std::string> names_;
  std::int32_t entryCount_ = 0;
  std::int64_t position_ = 0;
  std::string fileName_;
  std::int64_t regionStart_ = 0;
  std::int64_t regionEnd_ = 0;
  bool writing_ = false;
  bool storeIncompressible_ = false;
  bool indexLoaded_ = false;
  std::uint32_t headerKey_ = 0;
  std::uint8_t salt_[256] = {};
  std::uint32_t version_ = 0;
};

// The 28-byte directory record.
void EncodeEntry(const TFilePackEntry& entry, std::uint8_t* out);
TFilePackEntry DecodeEntry(const std::uint8_t* in);
