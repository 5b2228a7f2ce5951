#include "pack/ProductRegion.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "common/Xxh64.h"
#include "common/uAnsiLowerCase.h"
#include "pack/EntryStream.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"

namespace {

// Piece k of a file is the entry named by the file's case-folded name, and from the second piece
// on "|" and k (its number from 0, as the catalogue counts pieces).
std::string PieceName(const std::string& name, std::uint64_t k) {
  return k == 0 ? FoldCase(name) : FoldCase(name) + "|" + std::to_string(k);
}

std::uint64_t PieceLength(std::uint64_t size, std::uint64_t pieceSize, std::uint64_t k) {
  return std::min(pieceSize, size - std::min(size, k * pieceSize));
}

// --- Writing ----------------------------------------------------------------------------------

// What the writer knows of one file while its pieces are read: the digest grows over the bytes as
// the pack reads them, which is in file order, one piece after the other.
struct TFileReading {
  std::string name;
  std::uint64_t size = 0;
  std::shared_ptr<TStream> stream;
  TXxh64 digest;
  std::uint64_t hashed = 0;  // the file's bytes [0, hashed) are in the digest
};

// One piece of a product file as a pack entry's source.
class TPieceSource final : public TStream {
 public:
  TPieceSource(TFileReading& file, std::uint64_t offset, std::uint64_t size)
      : file_(file), offset_(offset), size_(size) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(size_); }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override {
    if (position < 0) throw EStreamError("Seek before the start of a piece of \"" + file_.name + "\"");
    position_ = position;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    if (position_ >= static_cast<std::int64_t>(size_)) return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position_));
    const std::uint64_t at = offset_ + static_cast<std::uint64_t>(position_);
    file_.stream->Seek(static_cast<std::int64_t>(at));
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (file_.stream->Read(bytes, n) != n) {
      throw EStreamError("The product file \"" + file_.name + "\" became shorter while it was packed");
    }
    // Bytes read again (the pack does not, but it may) are hashed once; a gap would leave the
    // digest wrong, so it is refused.
    if (at > file_.hashed) throw std::logic_error("a product file's bytes were read out of order");
    if (at + n > file_.hashed) {
      const std::uint64_t skip = file_.hashed - at;
      file_.digest.Update(bytes + skip, n - skip);
      file_.hashed = at + n;
    }
    position_ += static_cast<std::int64_t>(n);
    return n;
  }
  void Write(const void*, std::size_t) override { throw EStreamError("A product file's piece is read-only"); }
  void SetSize(std::int64_t) override { throw EStreamError("A product file's piece is read-only"); }

 private:
  TFileReading& file_;
  std::uint64_t offset_, size_;
  std::int64_t position_ = 0;
};

// --- Reading ----------------------------------------------------------------------------------

std::string DamageMessage(const std::string& name, const std::string& why) {
  return "The product file \"" + name + "\" is damaged: " + why;
}

// A product file's pieces, one entry stream after the other, with the digest checked at the end.
class TProductFileStream final : public TStream {
 public:
  TProductFileStream(std::shared_ptr<TStream> host, std::int64_t regionStart, std::int64_t regionEnd,
                     std::uint32_t headerKey, const TProductFile& file, std::vector<TFilePackEntry> pieces,
                     std::vector<std::string> pieceNames)
      : host_(std::move(host)),
        regionStart_(regionStart),
        regionEnd_(regionEnd),
        headerKey_(headerKey),
        file_(file),
        pieces_(std::move(pieces)),
        pieceNames_(std::move(pieceNames)) {}

  std::int64_t Size() const override { return static_cast<std::int64_t>(file_.size); }
  std::int64_t Position() const override { return position_; }

  std::size_t Read(void* buffer, std::size_t count) override {
    return Guarded([&] { return Advance(static_cast<std::uint8_t*>(buffer), count); });
  }

  // Back: the file is read again from its start (and its digest with it); on: the bytes between
  // are read and checked as a read would.
  void Seek(std::int64_t position) override {
    if (position < 0) throw EStreamError("Seek before the start of the product file \"" + file_.name + "\"");
    Guarded([&] {
      if (position < position_) Restart();
      std::vector<std::uint8_t> scratch;
      while (position_ < std::min(position, Size())) {
        scratch.resize(static_cast<std::size_t>(std::min<std::int64_t>(64 << 10, position - position_)));
        Advance(scratch.data(), scratch.size());
      }
      if (position >= Size()) Advance(nullptr, 0);  // reaching the end checks the digest
      position_ = position;
      return std::size_t{0};
    });
  }

  void Write(const void*, std::size_t) override { throw EStreamError("The product file \"" + file_.name + "\" is read-only"); }
  void SetSize(std::int64_t) override { throw EStreamError("The product file \"" + file_.name + "\" is read-only"); }

 private:
  // Damage of a piece becomes the file's damage, and stays: every later read throws it again.
  template <typename F>
  std::size_t Guarded(F&& f) {
    if (!broken_.empty()) throw EProductDamaged(broken_);
    try {
      return f();
    } catch (const EProductDamaged& e) {
      broken_ = e.what();
      throw;
    } catch (const EPackEntryDamaged& e) {
      broken_ = DamageMessage(file_.name, e.what());
      throw EProductDamaged(broken_);
    }
  }

  void Restart() {
    piece_.reset();
    next_ = 0;
    digest_ = TXxh64();
    position_ = 0;
    checked_ = false;
  }

  void OpenNextPiece() {
    if (next_ >= pieces_.size()) throw EProductDamaged(DamageMessage(file_.name, "a piece is missing"));
    piece_ = std::make_unique<TPackEntryStream>(host_, regionStart_, regionEnd_, pieces_[next_], headerKey_,
                                                pieceNames_[next_]);
    ++next_;
  }

  // A file error after some bytes were read ends the read short with them, as a piece's read
  // does; damage always throws.
  std::size_t Advance(std::uint8_t* out, std::size_t count) {
    const std::int64_t size = Size();
    std::size_t done = 0;
    try {
      while (done < count && position_ < size) {
        if (!piece_ || piece_->Remaining() == 0) OpenNextPiece();
        const std::size_t n = piece_->Read(out + done, count - done);
        if (n == 0) throw EProductDamaged(DamageMessage(file_.name, "a piece is cut short"));
        digest_.Update(out + done, n);
        done += n;
        position_ += static_cast<std::int64_t>(n);
      }
      if (position_ >= size && !checked_) {
        // The last piece checks its rest when its last byte is read, an empty file's one piece
        // here; a piece that has done so reads nothing more.
        if (!piece_) OpenNextPiece();
        piece_->Read(nullptr, 0);
        if (digest_.Final() != file_.digest) {
          throw EProductDamaged(DamageMessage(file_.name, "its bytes differ from the catalogue's digest"));
        }
        checked_ = true;
      }
    } catch (const EProductDamaged&) {
      throw;
    } catch (const EPackEntryDamaged&) {
      throw;
    } catch (const EStreamError&) {
      if (done == 0) throw;
    }
    return done;
  }

  std::shared_ptr<TStream> host_;
  std::int64_t regionStart_, regionEnd_;
  std::uint32_t headerKey_;
  TProductFile file_;
  std::vector<TFilePackEntry> pieces_;
  std::vector<std::string> pieceNames_;
  std::unique_ptr<TPackEntryStream> piece_;
  std::size_t next_ = 0;
  TXxh64 digest_;
  std::int64_t position_ = 0;
  bool checked_ = false;
  std::string broken_;
};

}  // namespace

TProductCatalog WriteProductRegion(TStream& out, const std::vector<TProductInput>& files,
                                   const TProductWriteOptions& options) {
  if (options.pieceSize == 0 || options.pieceSize > packformat::kMaxExpandedSize) {
    throw EStreamError("A product region's pieces hold 1 byte to 512 MiB (536870912 bytes), not " +
                       std::to_string(options.pieceSize));
  }
  TProductCatalog catalog;
  catalog.pieceSize = options.pieceSize;
  std::unordered_set<std::string> folded;
  for (const TProductInput& input : files) {
    if (const char* fault = ProductNameFault(input.name)) {
      throw EStreamError("The product file \"" + input.name + "\" cannot be packed: " + fault);
    }
    if (!folded.insert(FoldCase(input.name)).second) {
      throw EStreamError("The product file \"" + input.name + "\" is listed twice (names differ in letter case only)");
    }
  }
  // Every file's size, and so its pieces, are known before anything is written.
  std::uint64_t pieces = 0;
  for (const TProductInput& input : files) {
    TProductFile file;
    file.name = input.name;
    file.size = input.size;
    file.lastWrite = input.lastWrite;
    file.firstEntry = static_cast<std::uint32_t>(std::min<std::uint64_t>(pieces, 0xFFFFFFFFu));
    const std::uint64_t count = PieceCount(file.size, options.pieceSize);
    file.pieceCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFFu));
    pieces += count;
    catalog.files.push_back(std::move(file));
  }
  if (pieces > static_cast<std::uint64_t>(packformat::kMaxHashEntries)) {
    throw EStreamError("The product takes " + std::to_string(pieces) + " pieces of " + std::to_string(options.pieceSize) +
                       " bytes; a product region holds at most " + std::to_string(packformat::kMaxHashEntries) +
                       " (one pack's name index)");
  }

  std::vector<std::string> names;
  std::vector<std::pair<std::size_t, std::uint64_t>> pieceOf;  // entry -> file, piece number
  names.reserve(static_cast<std::size_t>(pieces));
  pieceOf.reserve(static_cast<std::size_t>(pieces));
  for (std::size_t f = 0; f < catalog.files.size(); ++f) {
    for (std::uint64_t k = 0; k < catalog.files[f].pieceCount; ++k) {
      names.push_back(PieceName(catalog.files[f].name, k));
      pieceOf.emplace_back(f, k);
    }
  }

  const std::int64_t start = out.Size();
  try {
    // The pack writes into the caller's stream, which it must not own.
    std::shared_ptr<TStream> host(&out, [](TStream*) {});
    TFilePack pack(host, start);
    if (options.salt) pack.SetSalt(options.salt);
    pack.SetJobRunner(options.runner);
    pack.SetStoreIncompressible(true);

    // Sources are opened in entry order, one at a time: a file is opened at its first piece and
    // held for the rest of them.
    std::unique_ptr<TFileReading> reading;
    std::size_t readingFile = 0;
    const auto finishFile = [&] {
      if (!reading) return;
      TProductFile& file = catalog.files[readingFile];
      if (reading->hashed != file.size) throw std::logic_error("a product file was not read to its end");
      file.digest = reading->digest.Final();
      reading.reset();
    };
    const auto open = [&](std::size_t entry) -> std::unique_ptr<TStream> {
      const auto [f, k] = pieceOf[entry];
      const TProductFile& file = catalog.files[f];
      if (!reading || readingFile != f) {
        finishFile();
        reading = std::make_unique<TFileReading>();
        readingFile = f;
        reading->name = file.name;
        reading->size = file.size;
        reading->stream = files[f].open();
        if (!reading->stream || static_cast<std::uint64_t>(reading->stream->Size()) != file.size) {
          throw EStreamError("The product file \"" + file.name + "\" changed while the release was written");
        }
      }
      return std::make_unique<TPieceSource>(*reading, k * options.pieceSize, PieceLength(file.size, options.pieceSize, k));
    };
    std::uint64_t bytesDone = 0;
    const auto added = [&](std::size_t entry, std::int64_t size) {
      bytesDone += static_cast<std::uint64_t>(size);
      const auto [f, k] = pieceOf[entry];
      if (k + 1 == catalog.files[f].pieceCount && options.progress) options.progress(f, bytesDone);
    };
    pack.AddFiles(names, open, true, false, added);
    finishFile();
    pack.Save();
  } catch (...) {
    // Nothing half-written is left behind the caller's earlier bytes.
    try {
      out.SetSize(start);
    } catch (...) {
    }
    throw;
  }
  catalog.regionSize = static_cast<std::uint64_t>(out.Size() - start);
  return catalog;
}

TProductRegion::TProductRegion(std::shared_ptr<TStream> host, std::int64_t regionEnd, TProductCatalog catalog)
    : host_(std::move(host)), catalog_(std::move(catalog)) {
  // A region smaller than a pack's tail cannot be one (and a start equal to the end would make
  // the pack take the whole file).
  if (!host_ || regionEnd < 0 || regionEnd > host_->Size() || catalog_.regionSize < packformat::kPackTailSize ||
      catalog_.regionSize > static_cast<std::uint64_t>(regionEnd)) {
    openFailed_ = true;
    return;
  }
  pack_ = std::make_unique<TFilePack>(host_, regionEnd - static_cast<std::int64_t>(catalog_.regionSize), regionEnd);
  if (pack_->OpenFailed) {
    pack_.reset();
    openFailed_ = true;
  }
}

TProductRegion::~TProductRegion() = default;

std::unique_ptr<TStream> TProductRegion::Open(std::size_t index) {
  const TProductFile& file = catalog_.files.at(index);
  if (openFailed_) throw EProductDamaged(DamageMessage(file.name, "the product region could not be opened"));
  // Every piece is found before the first byte is read: missing pieces and records that cannot be
  // read fail the open.
  const std::int64_t regionSize = pack_->RegionEnd() - pack_->RegionStart();
  std::vector<TFilePackEntry> pieces;
  std::vector<std::string> names;
  for (std::uint64_t k = 0; k < file.pieceCount; ++k) {
    const std::uint64_t entry = std::uint64_t{file.firstEntry} + k;
    if (entry >= static_cast<std::uint64_t>(pack_->EntryCount())) {
      throw EProductDamaged(DamageMessage(file.name, "piece " + std::to_string(k) + " is missing from the region"));
    }
    const int i = static_cast<int>(entry);
    if (pack_->Name(i) != PieceName(file.name, k)) {
      throw EProductDamaged(DamageMessage(file.name, "piece " + std::to_string(k) + " is not in its place in the region"));
    }
    const TFilePackEntry& record = pack_->Entry(i);
    if (record.payloadSize != PieceLength(file.size, catalog_.pieceSize, k)) {
      throw EProductDamaged(DamageMessage(file.name, "piece " + std::to_string(k) + " has another size"));
    }
    if (const char* fault = EntryRecordFault(record, regionSize)) {
      throw EProductDamaged(DamageMessage(file.name, "piece " + std::to_string(k) + ": " + fault));
    }
    pieces.push_back(record);
    names.push_back(pack_->Name(i));
  }
  return std::make_unique<TProductFileStream>(host_, pack_->RegionStart(), pack_->RegionEnd(), pack_->HeaderKey(), file,
                                              std::move(pieces), std::move(names));
}
