// The write path of the pack: entries are compressed on the job runner, several at a time, and
// written in order. The bytes are those of compressing and writing each entry alone.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/uAnsiLowerCase.h"
#include "pack/PackFormat.h"
#include "pack/PieceCompress.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "pack/uScramble.h"

using namespace packformat;

namespace {

// Many empty or tiny files must not pile up without bound either.
constexpr std::size_t kMaxBatchEntries = 4096;

// Small compressed entries held in memory together, from reading to writing.
struct Batch {
  struct Entry {
    std::size_t tag = 0;
    bool scramble = false;
    bool compress = true;  // false: stored as it is, no pieces
    std::vector<std::uint8_t> bytes;
    std::size_t firstPiece = 0, pieces = 0;
    TFilePackEntry record;  // once written
  };
  std::vector<Entry> entries;
  std::vector<TCompressPiece> pieces;
  std::size_t bytes = 0;

  bool Empty() const { return entries.empty(); }
  void Cut(std::size_t pieceSize) {
    for (Entry& entry : entries) {
      entry.firstPiece = pieces.size();
      if (entry.compress) CutIntoPieces(entry.bytes.data(), entry.bytes.size(), true, pieceSize, pieces);
      entry.pieces = pieces.size() - entry.firstPiece;
    }
  }
};

// Whether a large source's first bytes look incompressible; the source is left at its start.
bool StartLooksIncompressible(TStream& in) {
  std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::int64_t>(in.Size(), 16 << 10)));
  in.ReadExact(start.data(), start.size());
  in.Seek(0);
  return StartsAsCompressedFormat(start.data(), start.size()) || SampleLooksIncompressible(start.data(), start.size());
}

}  // namespace

std::uint16_t TFilePack::Add(const std::string& name, TStream& source, bool compress, bool scramble) {
  if (!file_ || !writing_) return 0;
  const std::int32_t number = entryCount_;
  WriteEntries({name}, [&](std::size_t) -> TStream& { return source; }, compress, scramble);
  return static_cast<std::uint16_t>(number);
}

void TFilePack::AddFiles(const std::vector<std::string>& names,
                         const std::function<std::unique_ptr<TStream>(std::size_t)>& open, bool compress,
                         bool scramble, const std::function<void(std::size_t, std::int64_t)>& added) {
  if (!file_ || !writing_) return;
  struct Reset {
    TFilePack& pack;
    ~Reset() { pack.added_ = nullptr; }
  } reset{*this};
  added_ = added;
  std::unique_ptr<TStream> current;  // the source being read; sources are read one at a time
  WriteEntries(names, [&](std::size_t i) -> TStream& {
    current.reset();
    current = open(i);
    return *current;
  }, compress, scramble);
}

void TFilePack::WriteEntries(const std::vector<std::string>& names, const std::function<TStream&(std::size_t)>& source,
                             bool compress, bool scramble) {
  std::size_t next = 0;          // the next entry to open
  TStream* held = nullptr;       // an open source written as it is read, waiting for its turn
  std::uint32_t heldSize = 0;
  bool heldCompressed = false;
  // Reads small compressed entries from next on into the batch until a window's worth; stops at
  // an entry that is written as it is read and holds it.
  const auto gather = [&](Batch& batch) {
    while (next < names.size() && batch.bytes < window_ && batch.entries.size() < kMaxBatchEntries) {
      const std::string& name = names[next];
      if (name.size() > 0xFFFF) throw EStreamError("Pack entry name longer than 65535 bytes: " + name.substr(0, 64) + "...");
      TStream& in = source(next);
      const std::int64_t size = in.Size();
      if (size > 0xFFFFFFFFll) {
        throw EStreamError("Pack entry \"" + name + "\" is " + std::to_string(size) + " bytes; entries hold less than 4 GiB");
      }
      // Above the expansion limit an entry is stored as it is, so that it stays readable.
      const bool compressIt = compress && size <= static_cast<std::int64_t>(kMaxExpandedSize);
      in.Seek(0);
      if (!compressIt || static_cast<std::size_t>(size) > window_) {
        held = &in;
        heldSize = static_cast<std::uint32_t>(size);
        heldCompressed = compressIt && !(storeIncompressible_ && StartLooksIncompressible(in));
        return;
      }
      Batch::Entry entry;
      entry.tag = next++;
      entry.scramble = scramble;
      entry.bytes.resize(static_cast<std::size_t>(size));
      if (size) in.ReadExact(entry.bytes.data(), entry.bytes.size());
      entry.compress = !(storeIncompressible_ && LooksIncompressible(entry.bytes.data(), entry.bytes.size()));
      batch.bytes += entry.bytes.size();
      batch.entries.push_back(std::move(entry));
    }
  };
  // Joins each entry's header and pieces, scrambles and sums them, in order, and writes the
  // batch's stored entries with one call (a call per entry costs more than the bytes of small ones).
  const auto write = [&](Batch& batch) {
    std::size_t batchSize = 0;
    for (const TCompressPiece& piece : batch.pieces) batchSize += piece.out.size();
    std::vector<std::uint8_t> stored;
    stored.reserve(batchSize + batch.entries.size() * kCompressedHeaderSize);
    for (Batch::Entry& entry : batch.entries) {
      const auto first = batch.pieces.begin() + static_cast<std::ptrdiff_t>(entry.firstPiece);
      const auto last = first + static_cast<std::ptrdiff_t>(entry.pieces);
      const std::size_t start = stored.size();
      if (entry.compress) {
        AppendStreamHeader(static_cast<std::uint32_t>(entry.bytes.size()), stored);
        for (auto piece = first; piece != last; ++piece) stored.insert(stored.end(), piece->out.begin(), piece->out.end());
        if (storeIncompressible_ && stored.size() - start >= entry.bytes.size()) {
          stored.resize(start);
          entry.compress = false;
        }
      }
      if (!entry.compress) stored.insert(stored.end(), entry.bytes.begin(), entry.bytes.end());
      const std::uint32_t size = static_cast<std::uint32_t>(stored.size() - start);
      if (entry.scramble) ScrambleBlock(stored.data() + start, size, false, headerKey_);
      entry.record.dataOffset = position_ + static_cast<std::int64_t>(start);
      entry.record.storedSize = size;
      entry.record.payloadSize = static_cast<std::uint32_t>(entry.bytes.size());
      entry.record.compressed = entry.compress ? 1 : 0;
      entry.record.scrambled = entry.scramble ? 1 : 0;
      entry.record.checksum = BlockChecksum(stored.data() + start, size);
    }
    file_->Seek(regionStart_ + position_);
    if (!stored.empty()) file_->Write(stored.data(), stored.size());
    position_ = file_->Position() - regionStart_;
  };
  const auto record = [&](Batch& batch) {
    for (const Batch::Entry& entry : batch.entries) Record(names[entry.tag], entry.record, entry.tag);
  };

  // Rounds of three windows: while one is compressed, the one before is written and the next one
  // read, each as a job of the same runner call. Entries are recorded (and reported) here, on the
  // calling thread, in order.
  Batch reading, compressing, writing;
  for (;;) {
    if (compressing.Empty() && writing.Empty()) {
      if (held) {
        TStream& in = *held;
        held = nullptr;
        const std::size_t tag = next++;
        WriteStreamed(names[tag], in, heldSize, heldCompressed, scramble, tag);
      }
      if (next == names.size()) break;
      gather(compressing);
      compressing.Cut(job_);
      continue;
    }
    std::vector<std::function<void()>> alongside;
    if (!compressing.Empty() && !held) {
      alongside.push_back([&] {
        gather(reading);
        reading.Cut(job_);  // finding block bounds is a scan of every byte: off the calling thread
      });
    }
    if (!writing.Empty()) alongside.push_back([&] { write(writing); });
    CompressPieces(compressing.pieces, job_, runner_, alongside);
    record(writing);
    writing = std::move(compressing);
    compressing = std::move(reading);
    reading = Batch();
  }
}

void TFilePack::SetWorkSizes(std::size_t window, std::size_t job) {
  // A window holds at least a few whole blocks, so that a large entry always moves on; it is a
  // whole number of scrambler groups, so that parts of a stored entry can be scrambled in turn.
  window_ = std::max<std::size_t>(window, 64u << 10) / 8 * 8;
  job_ = std::max<std::size_t>(job, 1);
}

void TFilePack::SetSalt(const std::uint8_t* salt) {
  if (!writing_ || entryCount_ != 0) throw std::logic_error("the salt is set before the first entry");
  std::memcpy(salt_, salt, kSaltSize);
  headerKey_ = HeaderKeyOf(salt_);
}

void TFilePack::WriteStreamed(const std::string& name, TStream& source, std::uint32_t size, bool compress,
                              bool scramble, std::size_t tag) {
  TFilePackEntry record;
  record.dataOffset = position_;
  record.payloadSize = size;
  record.compressed = compress ? 1 : 0;
  record.scrambled = scramble ? 1 : 0;
  file_->Seek(regionStart_ + position_);
  std::vector<std::uint8_t> window;
  std::uint32_t left = size;
  if (!compress) {
    // The stored size is known: every window is scrambled, summed and written as it is read.
    TScrambler scrambler(size, false, headerKey_);
    TChecksum checksum;
    window.resize(std::min<std::size_t>(window_, size));
    while (left > 0) {
      const std::size_t n = std::min<std::size_t>(window.size(), left);
      source.ReadExact(window.data(), n);
      if (scramble) scrambler.Apply(window.data(), n);
      checksum.Add(window.data(), n);
      file_->Write(window.data(), n);
      left -= static_cast<std::uint32_t>(n);
    }
    record.storedSize = size;
    record.checksum = checksum.Value();
  } else {
    // A window of the source at a time, cut at block bounds; the block that runs past the window
    // starts the next one. The stored size is known at the end only, so scrambling and the
    // checksum follow in a second pass over what was written.
    std::vector<std::uint8_t> header;
    AppendStreamHeader(size, header);
    file_->Write(header.data(), header.size());
    std::uint64_t storedSize = header.size();
    std::vector<TCompressPiece> pieces;
    for (;;) {
      const std::size_t held = window.size();
      const std::size_t n = std::min<std::size_t>(window_ - held, left);
      window.resize(held + n);
      source.ReadExact(window.data() + held, n);
      left -= static_cast<std::uint32_t>(n);
      pieces.clear();
      const std::size_t covered = CutIntoPieces(window.data(), window.size(), left == 0, job_, pieces);
      CompressPieces(pieces, job_, runner_);
      for (const TCompressPiece& piece : pieces) {
        file_->Write(piece.out.data(), piece.out.size());
        storedSize += piece.out.size();
      }
      if (left == 0) break;
      window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(covered));
    }
    if (storedSize > 0xFFFFFFFFull) throw EStreamError("Pack entry \"" + name + "\" does not fit in 4 GiB");
    record.storedSize = static_cast<std::uint32_t>(storedSize);
    record.checksum = SealWritten(record.dataOffset, record.storedSize, scramble);
  }
  position_ = record.dataOffset + record.storedSize;
  file_->Seek(regionStart_ + position_);
  Record(name, record, tag);
}

std::uint32_t TFilePack::SealWritten(std::int64_t dataOffset, std::uint32_t storedSize, bool scramble) {
  TScrambler scrambler(storedSize, false, headerKey_);
  TChecksum checksum;
  std::vector<std::uint8_t> window(std::min<std::size_t>(window_, storedSize));
  for (std::uint32_t done = 0; done < storedSize;) {
    const std::size_t n = std::min<std::size_t>(window.size(), storedSize - done);
    file_->Seek(regionStart_ + dataOffset + done);
    file_->ReadExact(window.data(), n);
    if (scramble) {
      scrambler.Apply(window.data(), n);
      file_->Seek(regionStart_ + dataOffset + done);
      file_->Write(window.data(), n);
    }
    checksum.Add(window.data(), n);
    done += static_cast<std::uint32_t>(n);
  }
  return checksum.Value();
}

void TFilePack::Record(const std::string& name, const TFilePackEntry& entry, std::size_t tag) {
  const std::int32_t number = entryCount_;
  const std::string folded = FoldCase(name);
  entries_.push_back(entry);
  names_.push_back(folded);
  std::uint8_t record[2];
  PutU16(record, static_cast<std::uint16_t>(number));
  index_->Add(folded, record, 2);
  ++entryCount_;
  if (added_) added_(tag, entry.payloadSize);
}
