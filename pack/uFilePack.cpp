/*
 * Reads and writes the pack region of a host file. A reader finds the tail at the region's end
 * and, for versions after 10, the header block and hash index before it, then the directory of
 * names and 28-byte records. A writer starts with an empty index and salt-derived key, and Save
 * lays directory, index and header block after the last stored bytes. Entry reads go through
 * ReadStored, which checks a record's bounds, then the checksum, the payload bound, descrambling
 * and expansion, in that order. The file handle is shared state: reads open it with EnsureOpen and
 * let it go with CloseUnlessKeepOpen on every exit, exceptions included.
 */
#include "pack/uFilePack.h"

#include <cstring>

#include "common/uAnsiLowerCase.h"
#include "common/CountedString.h"
#include "pack/EntryStream.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"
#include "pack/uScramble.h"
#include "platform/Platform.h"

using namespace packformat;

// The offset takes bytes 0 to 7 and the five 32-bit fields follow at 8, 12, 16, 20 and 24, 28
// bytes in all; DecodeEntry reads the same offsets, so the two change together.
void EncodeEntry(const TFilePackEntry& entry, std::uint8_t* out) {
  PutU64(out, static_cast<std::uint64_t>(entry.dataOffset));
  PutU32(out + 8, entry.storedSize);
  PutU32(out + 12, entry.payloadSize);
  PutU32(out + 16, entry.compressed);
  PutU32(out + 20, entry.scrambled);
  PutU32(out + 24, entry.checksum);
}

TFilePackEntry DecodeEntry(const std::uint8_t* in) {
  TFilePackEntry entry;
  entry.dataOffset = static_cast<std::int64_t>(GetU64(in));
  entry.storedSize = GetU32(in + 8);
  entry.payloadSize = GetU32(in + 12);
  entry.compressed = GetU32(in + 16);
  entry.scrambled = GetU32(in + 20);
  entry.checksum = GetU32(in + 24);
  return entry;
}

TFilePack::TFilePack(const std::string& fileName, PackOpen open, std::int64_t regionStart, std::int64_t regionEnd)
    : fileName_(fileName), regionStart_(regionStart), regionEnd_(regionEnd) {
  // Only PackOpen::Read lets the file go after each read; OpenWriter sets KeepOpen again for a
  // writer.
  KeepOpen = open != PackOpen::Read;
  if (open == PackOpen::Write) OpenWriter();
  else OpenReader();
}

TFilePack::TFilePack(std::shared_ptr<TStream> hostFile, std::int64_t regionStart, std::int64_t regionEnd)
    : regionStart_(regionStart), regionEnd_(regionEnd) {
  // Kept open for the pack's life: there is no name to open it by again.
  KeepOpen = true;
  file_ = std::move(hostFile);
  if (!file_) throw EStreamError("No host stream for the pack");
  OpenReader();
}

// regionEnd_ stays 0 for a writer; ReadStored bounds a writer's entries by the file's current size
// instead.
TFilePack::TFilePack(std::shared_ptr<TStream> hostFile, std::int64_t regionStart) : regionStart_(regionStart) {
  file_ = std::move(hostFile);
  if (!file_) throw EStreamError("No host stream for the pack");
  OpenWriter();
}

TFilePack::~TFilePack() = default;

void TFilePack::OpenWriter() {
  writing_ = true;
  // Only a writer needs a salt: a reader takes the one stored in the pack.
  // Salt bytes run 0..254: a 255 is drawn again, which leaves the others equally likely.
  Platform().RandomBytes(salt_, sizeof salt_);
  for (std::uint8_t& b : salt_)
    while (b == 255) Platform().RandomBytes(&b, 1);
  // The one key for the marker, the scrambled names and the scrambled entries of this pack.
  headerKey_ = HeaderKeyOf(salt_);
  if (!file_) {
    // A non-zero regionStart means the file already holds the host's bytes, so it is opened
    // read-write instead of created.
    file_ = Platform().OpenFile(fileName_, regionStart_ != 0 ? FileMode::OpenReadWrite : FileMode::Create,
                                FileShare::DenyWrite);
  }
  // indexLoaded_ is set at once because a writer's index starts empty and complete.
  index_ = std::make_unique<THashTable>(kPackBuckets);
  indexLoaded_ = true;
  KeepOpen = true;
}

void TFilePack::OpenReader() {
  writing_ = false;
  if (!file_) file_ = Platform().OpenFile(fileName_, FileMode::OpenRead, FileShare::DenyWrite);
  // Equal bounds mean the whole file: (0, 0) becomes (0, file size).
  if (regionStart_ == regionEnd_) {
    regionStart_ = 0;
    regionEnd_ = file_->Size();
  }
  // On failure every field a reader exposes is reset, so the object acts as an empty pack with
  // OpenFailed set.
  if (!ReadPack()) {
    OpenFailed = true;
    index_.reset();
    indexLoaded_ = false;
    entries_.clear();
    names_.clear();
    entryCount_ = 0;
    version_ = 0;
    headerKey_ = 0;
    std::memset(salt_, 0, sizeof salt_);
  }
  CloseUnlessKeepOpen();
}

// Reads tail, header block, index and directory. False for anything that is not a pack of this
// kit: a region outside the file, an unknown signature, a marker that does not match, a directory
// that does not fit in the region.
bool TFilePack::ReadPack() {
  const std::int64_t S = regionStart_, E = regionEnd_;
  // The region must lie inside the file and hold at least a tail.
  if (S < 0 || E < S || E > file_->Size() || E - S < kPackTailSize) return false;

  std::uint8_t tail[kPackTailSize];
  file_->Seek(E - kPackTailSize);
  file_->ReadExact(tail, sizeof tail);
  // The signature is compared case-insensitively, cut at its first zero within kPackSignatureSize
  // bytes.
  const std::string signature = FoldCase(ZeroTerminated(tail, kPackSignatureSize));
  std::uint32_t version;
  if (signature == FoldCase(kPackSignature10)) version = 10;
  else if (signature == FoldCase(kPackSignature20)) version = 20;
  else if (signature == FoldCase(kPackSignature30)) version = 30;
  else return false;

  // Versions 10 and 20 use the fixed name key; only version 30 derives names' key from the stored
  // salt.
  std::uint32_t nameKey = kFixedNameKey;
  // Version 10 has neither header block nor index, so its directory runs up to the tail.
  std::int64_t directoryEnd = E - kPackTailSize;
  headerKey_ = 0;
  std::memset(salt_, 0, sizeof salt_);
  if (version != 10) {
    if (E - S < kPackHeaderBlockSize) return false;
    std::uint8_t block[kPackHeaderBlockSize];
    file_->Seek(E - kPackHeaderBlockSize);
    file_->ReadExact(block, sizeof block);
    if (version == 30) {
      std::memcpy(salt_, block + kHeaderSaltOffset, kSaltSize);
      headerKey_ = HeaderKeyOf(salt_);
      nameKey = headerKey_;
    }
    // The marker is descrambled in place; for version 20 headerKey_ is still 0, and a mismatch
    // means either the wrong key or no pack.
    ScrambleBlock(block + kHeaderMarkerOffset, 32, true, headerKey_);
    if (ZeroTerminated(block + kHeaderMarkerOffset, 32) != kPackMarker) return false;

    // Read as signed 32 bits, so a size with the top bit set turns negative and the index is
    // skipped.
    const std::int64_t indexSize = static_cast<std::int32_t>(GetU32(block + kHeaderIndexSizeOffset));
    const std::int64_t indexEnd = E - kPackHeaderBlockSize;
    directoryEnd = indexEnd;
    index_ = std::make_unique<THashTable>(kPackBuckets);
    // An index that does not fit or fails to load leaves directoryEnd at the header block, so the
    // directory's room then takes in the index bytes too.
    if (indexSize >= 0 && indexSize <= indexEnd - S) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(indexSize));
      file_->Seek(indexEnd - indexSize);
      file_->ReadExact(bytes.data(), bytes.size());
      TMemoryStream stream(std::move(bytes));
      indexLoaded_ = index_->LoadFromStream(&stream);
      if (indexLoaded_) directoryEnd = indexEnd - indexSize;
    }
  }

  // Count and directory offset sit at bytes 16 and 20 of the tail, where Save puts them in the
  // header block's tail part.
  const std::int32_t count = static_cast<std::int32_t>(GetU32(tail + 16));
  const std::int64_t D = static_cast<std::int64_t>(GetU64(tail + 20));
  // D is checked before it is subtracted: a huge one read from the file would overflow.
  if (count < 0 || D < 0 || D > directoryEnd - S) return false;
  const std::int64_t room = directoryEnd - S - D;
  // Each entry needs at least the 2 bytes of the smallest counted string plus its record, so with
  // 28-byte records a count of 1000 needs 30000 bytes of room; this refuses a huge count before
  // reserve allocates for it.
  constexpr std::int64_t kSmallestRecord = 2 + kEntryRecordSize;
  if (static_cast<std::int64_t>(count) * kSmallestRecord > room) return false;

  // The whole span from D to directoryEnd is read in one go; bytes after the last record are
  // ignored.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(room));
  file_->Seek(S + D);
  file_->ReadExact(bytes.data(), bytes.size());
  TMemoryStream directory(std::move(bytes));
  entries_.reserve(static_cast<std::size_t>(count));
  names_.reserve(static_cast<std::size_t>(count));
  std::uint8_t record[kEntryRecordSize];
  for (std::int32_t i = 0; i < count; ++i) {
    std::string stored;
    if (!ReadCountedString(&directory, stored)) return false;
    if (directory.Read(record, sizeof record) != sizeof record) return false;
    // Names are kept descrambled; IndexOf without an index compares against these.
    names_.push_back(ScrambleName(stored, true, nameKey));
    entries_.push_back(DecodeEntry(record));
  }
  entryCount_ = count;
  position_ = D;
  version_ = version;
  return true;
}

void TFilePack::EnsureOpen() {
  if (!file_) file_ = Platform().OpenFile(fileName_, FileMode::OpenRead, FileShare::DenyWrite);
}

void TFilePack::CloseUnlessKeepOpen() {
  if (!KeepOpen) file_.reset();
}

bool TFilePack::Save() {
  // A reader, or a pack with no file, writes nothing.
  if (!file_ || !writing_) return false;
  TMemoryStream tail;  // directory, index and header block, written in one go
  for (std::int32_t i = 0; i < entryCount_; ++i) {
    // Names are always scrambled with headerKey_ and the block carries the version 30 signature,
    // so Save writes only the version 30 form.
    WriteCountedString(&tail, ScrambleName(names_[static_cast<std::size_t>(i)], false, headerKey_));
    std::uint8_t record[kEntryRecordSize];
    EncodeEntry(entries_[static_cast<std::size_t>(i)], record);
    tail.Write(record, sizeof record);
  }
  // The index's size is measured in the tail stream and goes into the header block, where ReadPack
  // finds the index by counting back from it.
  const std::int64_t indexStart = tail.Size();
  index_->SaveToStream(&tail);
  const std::int64_t indexSize = tail.Size() - indexStart;

  std::uint8_t block[kPackHeaderBlockSize] = {};
  std::memcpy(block + kHeaderMarkerOffset, kPackMarker, 32);
  ScrambleBlock(block + kHeaderMarkerOffset, 32, false, headerKey_);
  PutU32(block + kHeaderIndexSizeOffset, static_cast<std::uint32_t>(indexSize));
  std::memcpy(block + kHeaderSaltOffset, salt_, kSaltSize);
  std::memcpy(block + kHeaderTailOffset, kPackSignature30, sizeof kPackSignature30 - 1);
  PutU32(block + kHeaderTailOffset + 16, static_cast<std::uint32_t>(entryCount_));
  // position_ is where stored data ended, relative to the region start: the directory's offset,
  // read back as D.
  PutU64(block + kHeaderTailOffset + 20, static_cast<std::uint64_t>(position_));
  tail.Write(block, sizeof block);

  file_->Seek(regionStart_ + position_);
  file_->Write(tail.Memory(), tail.Bytes().size());
  // Whatever followed in an existing file is cut, so that the trailer the caller appends lies
  // right after the header block and the region ends where a reader expects it.
  file_->SetSize(file_->Position());
  return true;
}

std::unique_ptr<TMemoryStream> TFilePack::ReadStored(int index) {
  const TFilePackEntry& entry = entries_[static_cast<std::size_t>(index)];
  EnsureOpen();
  // Each comparison avoids an overflowing sum: with 1000 bytes of room, an offset of 900 and a
  // stored size of 200, 200 > 100 gives null.
  const std::int64_t end = writing_ ? file_->Size() : regionEnd_;
  if (entry.dataOffset < 0 || entry.dataOffset > end - regionStart_ ||
      static_cast<std::int64_t>(entry.storedSize) > end - regionStart_ - entry.dataOffset) {
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(entry.storedSize);
  file_->Seek(regionStart_ + entry.dataOffset);
  file_->ReadExact(bytes.data(), bytes.size());
  return std::make_unique<TMemoryStream>(std::move(bytes));
}

// Both hooks are told, the std::function first.
void TFilePack::ReportDamage(int index) {
  const std::string& name = names_[static_cast<std::size_t>(index)];
  if (OnChecksumError) OnChecksumError(name);
  if (ChecksumErrorProc) ChecksumErrorProc(name);
}

std::unique_ptr<TMemoryStream> TFilePack::GetEntry(int index) {
  if (index < 0 || index >= entryCount_) return nullptr;
  const TFilePackEntry& entry = entries_[static_cast<std::size_t>(index)];
  std::unique_ptr<TMemoryStream> data;
  try {
    // File errors still propagate, but only after the file is released.
    data = ReadStored(index);
  } catch (...) {
    CloseUnlessKeepOpen();
    throw;
  }
  // Bytes outside the region count as damage too; stored sizes of kChecksumLimit or more are taken
  // without a checksum.
  if (!data || (entry.storedSize < kChecksumLimit && BlockChecksum(data->Memory(), entry.storedSize) != entry.checksum)) {
    ReportDamage(index);
    CloseUnlessKeepOpen();
    return nullptr;
  }
  // A payload size its stored bytes cannot reach: nothing is expanded. (The stored bytes, which
  // the file itself bounds, are read first, so that damaged ones are reported as such.)
  if (entry.compressed && entry.payloadSize > LargestPayload(index)) {
    CloseUnlessKeepOpen();
    return nullptr;
  }
  // Scrambling covers the stored bytes, so they are descrambled in place before expansion.
  if (entry.scrambled) ScrambleBlock(data->Memory(), entry.storedSize, true, headerKey_);
  if (entry.compressed) {
    // The directory's payload size must be what the stream declares, before anything is expanded:
    // a stream claiming another size is damaged.
    data = ExpandBlock(std::move(data), entry.payloadSize);
    if (!data) {
      CloseUnlessKeepOpen();
      return nullptr;
    }
  }
  // Rewinds a stored entry's stream; an expanded one is already at 0.
  data->Seek(0);
  CloseUnlessKeepOpen();
  return data;
}

StoredState TFilePack::CheckStored(int index) {
  const TFilePackEntry& entry = entries_[static_cast<std::size_t>(index)];
  std::unique_ptr<TMemoryStream> data;
  try {
    data = ReadStored(index);
  } catch (...) {
    CloseUnlessKeepOpen();
    throw;
  }
  CloseUnlessKeepOpen();
  // Checks only the stored bytes: nothing is descrambled or expanded.
  if (!data) return StoredState::Outside;
  if (entry.storedSize >= kChecksumLimit) return StoredState::Unchecked;
  return BlockChecksum(data->Memory(), entry.storedSize) == entry.checksum ? StoredState::Ok : StoredState::Damaged;
}

std::uint64_t TFilePack::LargestPayload(int index) const {
  const TFilePackEntry& entry = entries_[static_cast<std::size_t>(index)];
  return entry.compressed ? LargestExpandedSize(entry.storedSize) : entry.storedSize;
}

std::uint64_t TFilePack::PayloadBudget() const {
  // Region size times the largest expansion ratio, with no cap at the 512 MiB limit of a single
  // stream.
  return static_cast<std::uint64_t>(regionEnd_ - regionStart_) * kLargestExpansionRatio;
}

int TFilePack::IndexOf(const std::string& name) {
  const std::string folded = FoldCase(name);
  if (index_) {
    std::uint8_t record[2];
    // The index maps a folded name to a 2-byte record holding the entry number; a name it lacks
    // gives -1.
    return index_->Get(folded, record, 2) ? GetU16(record) : -1;
  }
  for (std::int32_t i = 0; i < entryCount_; ++i) {
    // Without an index the folded name must equal a stored name byte for byte.
    if (names_[static_cast<std::size_t>(i)] == folded) return i;
  }
  return -1;
}

// IndexOf's -1 fails GetEntry's range check, so an unknown name gives null.
std::unique_ptr<TMemoryStream> TFilePack::GetEntryByName(const std::string& name) { return GetEntry(IndexOf(name)); }

std::unique_ptr<TPackEntryStream> TFilePack::OpenEntryStream(int index) { return OpenEntryStream(index, kEntryReadWindow); }

std::unique_ptr<TPackEntryStream> TFilePack::OpenEntryStream(int index, std::size_t window) {
  // A writer's entries may still be unwritten or unscrambled, so it gives no streams.
  if (writing_ || index < 0 || index >= entryCount_) return nullptr;
  EnsureOpen();
  std::shared_ptr<TStream> file = file_;  // the stream keeps it open after the pack lets it go
  CloseUnlessKeepOpen();
  return std::make_unique<TPackEntryStream>(std::move(file), regionStart_, regionEnd_,
                                            entries_[static_cast<std::size_t>(index)], headerKey_,
                                            names_[static_cast<std::size_t>(index)], window);
}
