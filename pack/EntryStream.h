// One pack entry's payload read as a stream, without holding it whole: the stored bytes are read
// a window at a time, unscrambled, summed and expanded a block at a time, so that an entry of any
// size is read with a window and a block in memory. Unlike GetEntry, the checksum is verified for
// entries of every size, over all their stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "pack/uFilePack.h"
#include "pack/uScramble.h"

class TStreamExpander;

// Thrown by an entry stream whose stored bytes are not what its directory record says: outside
// the region or cut short in the file, failing their checksum, not expanding, or expanding to
// another size. File errors of the platform are not this: they come through as they are.
class EPackEntryDamaged : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// The stored bytes an entry stream reads at a time unless told otherwise.
inline constexpr std::size_t kEntryReadWindow = 256u << 10;

// Why an entry's record cannot be read from a region of regionSize bytes, or null when it can:
// stored bytes outside the region, or a payload size they cannot give (more than a compressed
// stream of that size expands to, or, stored as it is, another size than the stored one).
const char* EntryRecordFault(const TFilePackEntry& entry, std::int64_t regionSize);

class TPackEntryStream final : public TStream {
 public:
  // host holds the region [regionStart, regionEnd); it is read through the shared stream only,
  // its position sought before each read, so that several entry streams may read it in turn.
  // headerKey unscrambles a scrambled entry; name names the entry in errors. window: the stored
  // bytes read at a time, a multiple of 8 (the scrambler's group), at least 4 KiB.
  // EPackEntryDamaged when EntryRecordFault finds a fault.
  TPackEntryStream(std::shared_ptr<TStream> host, std::int64_t regionStart, std::int64_t regionEnd,
                   const TFilePackEntry& entry, std::uint32_t headerKey, std::string name,
                   std::size_t window = kEntryReadWindow);
  ~TPackEntryStream() override;

  // The payload size.
  std::int64_t Size() const override { return entry_.payloadSize; }
  std::int64_t Position() const override { return position_; }
  // Back: the entry is read again from its start; on: what lies between is decoded and dropped.
  void Seek(std::int64_t position) override;
  // Decodes on as far as count asks. Damage throws EPackEntryDamaged: a read that meets it, and
  // the read that reaches the end when the rest of the stored bytes, which are read to their end
  // then, fail the checksum or hold more than the payload; the bytes it copied count for nothing.
  // A file error of the host comes through as it is when nothing was copied yet, and otherwise
  // ends the read short with what was; either way a later read tries the failed bytes again.
  std::size_t Read(void* buffer, std::size_t count) override;
  // Read-only: EStreamError.
  void Write(const void* buffer, std::size_t count) override;
  void SetSize(std::int64_t size) override;

  // The bytes it holds now (window, expander), for checks that memory stays bounded.
  std::size_t HeldBytes() const;

 private:
  void Restart();
  // Copies (or, with a null out, drops) up to count bytes from where it is.
  std::size_t Advance(std::uint8_t* out, std::size_t count);
  void NextBlock();
  // The size of the next window of stored bytes, and its reading into to: read, summed, unscrambled.
  std::size_t NextWindowSize() const;
  void ReadWindow(std::uint8_t* to, std::size_t n);
  // The next window handed to the expander, read straight into its input.
  void FeedExpander();
  void Finish();
  [[noreturn]] void Damaged(const std::string& why) const;

  std::shared_ptr<TStream> host_;
  std::int64_t regionStart_;
  TFilePackEntry entry_;
  std::uint32_t headerKey_;
  std::string name_;
  std::size_t windowSize_;

  std::vector<std::uint8_t> window_;  // a stored entry's bytes; a compressed one is read into the expander
  std::unique_ptr<TStreamExpander> expander_;
  TScrambler scrambler_;
  TChecksum checksum_;
  std::uint32_t storedRead_ = 0;
  const std::uint8_t* block_ = nullptr;
  std::size_t blockSize_ = 0, blockPos_ = 0;
  std::int64_t position_ = 0;
  bool finished_ = false;
};
