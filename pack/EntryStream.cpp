#include "pack/EntryStream.h"

#include <algorithm>
#include <cstring>

#include "pack/uCompress.h"

namespace {
constexpr std::size_t kSmallestWindow = 4096;
}  // namespace

const char* EntryRecordFault(const TFilePackEntry& entry, std::int64_t regionSize) {
  if (entry.dataOffset < 0 || entry.dataOffset > regionSize ||
      static_cast<std::int64_t>(entry.storedSize) > regionSize - entry.dataOffset) {
    return "its stored bytes lie outside the pack";
  }
  if (entry.compressed ? entry.payloadSize > LargestExpandedSize(entry.storedSize)
                       : entry.payloadSize != entry.storedSize) {
    return "its stored bytes cannot give its size";
  }
  return nullptr;
}

TPackEntryStream::TPackEntryStream(std::shared_ptr<TStream> host, std::int64_t regionStart, std::int64_t regionEnd,
                                   const TFilePackEntry& entry, std::uint32_t headerKey, std::string name,
                                   std::size_t window)
    : host_(std::move(host)),
      regionStart_(regionStart),
      entry_(entry),
      headerKey_(headerKey),
      name_(std::move(name)),
      windowSize_(std::max(window, kSmallestWindow) / 8 * 8),
      scrambler_(entry.storedSize, true, headerKey) {
  if (!host_) throw EStreamError("No host stream for the pack entry \"" + name_ + "\"");
  if (const char* fault = EntryRecordFault(entry_, regionEnd - regionStart_)) Damaged(fault);
  Restart();
}

TPackEntryStream::~TPackEntryStream() = default;

void TPackEntryStream::Damaged(const std::string& why) const {
  throw EPackEntryDamaged("Pack entry \"" + name_ + "\" is damaged: " + why);
}

void TPackEntryStream::Restart() {
  scrambler_ = TScrambler(entry_.storedSize, true, headerKey_);
  checksum_ = TChecksum();
  storedRead_ = 0;
  if (entry_.compressed) expander_ = std::make_unique<TStreamExpander>(entry_.storedSize, &entry_.payloadSize);
  block_ = nullptr;
  blockSize_ = blockPos_ = 0;
  position_ = 0;
  finished_ = false;
}

std::size_t TPackEntryStream::NextWindowSize() const {
  return std::min<std::size_t>(windowSize_, entry_.storedSize - storedRead_);
}

void TPackEntryStream::ReadWindow(std::uint8_t* to, std::size_t n) {
  host_->Seek(regionStart_ + entry_.dataOffset + storedRead_);
  if (host_->Read(to, n) != n) Damaged("the file is cut short");
  checksum_.Add(to, n);  // the checksum is that of the bytes as stored
  if (entry_.scrambled) scrambler_.Apply(to, n);
  storedRead_ += static_cast<std::uint32_t>(n);
  if (storedRead_ == entry_.storedSize && checksum_.Value() != entry_.checksum) Damaged("its checksum differs");
}

void TPackEntryStream::FeedExpander() {
  const std::size_t n = NextWindowSize();
  ReadWindow(expander_->Space(n), n);
  expander_->Commit(n);
}

// A read that fails on the way (a file error) leaves no block behind, so that a later read tries
// the same bytes again.
void TPackEntryStream::NextBlock() {
  blockPos_ = blockSize_ = 0;
  if (!entry_.compressed) {
    const std::size_t n = NextWindowSize();
    if (window_.size() < n) window_.resize(n);
    ReadWindow(window_.data(), n);
    block_ = window_.data();
    blockSize_ = n;
    return;
  }
  for (;;) {
    switch (expander_->Next()) {
      case TStreamExpander::Step::Block:
        if (expander_->Size() == 0) continue;  // an empty block writes nothing
        block_ = expander_->Data();
        blockSize_ = expander_->Size();
        return;
      case TStreamExpander::Step::NeedInput:
        FeedExpander();
        break;
      case TStreamExpander::Step::End:  // cannot come before the declared size, which is the payload's
      case TStreamExpander::Step::Refused:
        Damaged("its stored bytes do not expand");
    }
  }
}

// At the end of the payload the stored bytes are read to their end, so that whatever follows the
// last block is expanded (and refused if it writes anything) and the checksum covers every byte.
void TPackEntryStream::Finish() {
  if (entry_.compressed) {
    for (;;) {
      const TStreamExpander::Step step = expander_->Next();
      if (step == TStreamExpander::Step::End) break;
      // A block past the declared size is refused by the expander unless it is empty.
      if (step == TStreamExpander::Step::Block && expander_->Size() == 0) continue;
      if (step != TStreamExpander::Step::NeedInput) Damaged("its stored bytes do not expand");
      FeedExpander();
    }
  }
  // A stored entry has read everything when its payload is out, an empty one nothing: its
  // checksum is that of no bytes.
  if (storedRead_ == 0 && entry_.storedSize == 0 && entry_.checksum != TChecksum().Value()) {
    Damaged("its checksum differs");
  }
  finished_ = true;
}

std::size_t TPackEntryStream::Advance(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  const std::int64_t size = Size();
  try {
    while (done < count && position_ < size) {
      if (blockPos_ == blockSize_ && !entry_.compressed && out) {
        // A stored entry goes straight into the caller's buffer, with no window in between, in
        // whole groups of the checksum and the scrambler but at its end.
        const std::size_t left = static_cast<std::size_t>(size - position_);
        const std::size_t n = count - done >= left ? left : (count - done) / 8 * 8;
        if (n > 0) {
          ReadWindow(out + done, n);
          done += n;
          position_ += static_cast<std::int64_t>(n);
          continue;
        }
      }
      if (blockPos_ == blockSize_) NextBlock();
      const std::size_t n = std::min({count - done, blockSize_ - blockPos_, static_cast<std::size_t>(size - position_)});
      if (out) std::memcpy(out + done, block_ + blockPos_, n);
      blockPos_ += n;
      done += n;
      position_ += static_cast<std::int64_t>(n);
    }
    if (position_ >= size && !finished_) Finish();
  } catch (const EPackEntryDamaged&) {
    throw;
  } catch (const EStreamError&) {
    // A file error after some bytes were copied: they are given, and the next read meets the
    // error again or goes on (nothing was taken from the host for the failed read).
    if (done == 0) throw;
  }
  return done;
}

std::size_t TPackEntryStream::Read(void* buffer, std::size_t count) {
  return Advance(static_cast<std::uint8_t*>(buffer), count);
}

void TPackEntryStream::Seek(std::int64_t position) {
  if (position < 0) throw EStreamError("Seek before the start of pack entry \"" + name_ + "\"");
  if (position < position_) Restart();
  if (position > position_) {
    const std::int64_t target = std::min(position, Size());
    while (position_ < target) Advance(nullptr, static_cast<std::size_t>(target - position_));
    if (position >= Size() && !finished_) Finish();
    position_ = position;
  }
}

void TPackEntryStream::Write(const void*, std::size_t) {
  throw EStreamError("Pack entry \"" + name_ + "\" is read-only");
}

void TPackEntryStream::SetSize(std::int64_t) { throw EStreamError("Pack entry \"" + name_ + "\" is read-only"); }

std::size_t TPackEntryStream::HeldBytes() const {
  return window_.capacity() + (expander_ ? expander_->HeldBytes() : 0);
}
