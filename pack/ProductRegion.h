// The product region of a single-file release: a pack (pack/uFilePack.h) of its own whose entries
// are the pieces of the product files (pack/ProductCatalog.h), not scrambled, compressed unless
// compression would not make them smaller (pictures, archives: stored as they are), named
// by the file's case-folded name and, from the second piece on, "|" and the piece number.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Jobs.h"
#include "common/Stream.h"
#include "pack/ProductCatalog.h"

class TFilePack;

// One product file to pack: its name as the catalogue keeps it, and how to read it.
struct TProductInput {
  std::string name;
  std::uint64_t size = 0;  // as listed: a file that reads at another size is refused
  std::uint64_t lastWrite = 0;
  // Opens the file for reading from its start; its Size() is the file's size.
  std::function<std::unique_ptr<TStream>()> open;
};

struct TProductWriteOptions {
  std::uint64_t pieceSize = kDefaultPieceSize;
  JobRunner runner = RunJobsInOrder;
  const std::uint8_t* salt = nullptr;  // 256 bytes for a reproducible region, else random
  // Told after each file is written, with the bytes written so far.
  std::function<void(std::size_t file, std::uint64_t bytesDone)> progress;
};

// Writes the region into out from its current end (which becomes the region's start) and returns
// the catalogue, regionSize set. The output does not depend on the runner. Refused (EStreamError,
// naming the limit) before anything is written: more pieces than one pack's name index holds
// (packformat::kMaxHashEntries), a name the catalogue cannot hold. File errors are thrown.
TProductCatalog WriteProductRegion(TStream& out, const std::vector<TProductInput>& files,
                                   const TProductWriteOptions& options);

// How many pieces a file of size bytes takes.
std::uint64_t PieceCount(std::uint64_t size, std::uint64_t pieceSize);

// Thrown by a product file's stream when what it read is not what the catalogue says: a piece that
// is missing, cut short, fails its checksum or does not expand, or a digest that differs.
class EProductDamaged : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// The product region of a file, opened from the catalogue.
class TProductRegion {
 public:
  // regionEnd: where the settings pack starts in host (the region is [regionEnd - regionSize,
  // regionEnd)). host is read through the shared stream only (positions are sought before each
  // read). A region that is not a pack, or lies outside host, sets OpenFailed.
  TProductRegion(std::shared_ptr<TStream> host, std::int64_t regionEnd, TProductCatalog catalog);
  ~TProductRegion();
  TProductRegion(const TProductRegion&) = delete;
  TProductRegion& operator=(const TProductRegion&) = delete;

  bool OpenFailed() const { return openFailed_; }
  const TProductCatalog& Catalog() const { return catalog_; }
  // The file's bytes as a read-only stream of its size that decodes piece by piece and block by
  // block as it is read (never the whole file, nor a whole piece, in memory); reading on from
  // where it is, it checks every byte: a read that meets damage, and the read that reaches the end
  // when the digest differs, throw EProductDamaged naming the file. Seeking back starts the file
  // again. A file error of the host (EFileError) is thrown as it is, or ends a read short with
  // the bytes it had; a later read tries again. file: an index into Catalog().files.
  std::unique_ptr<TStream> Open(std::size_t file);

 private:
  std::shared_ptr<TStream> host_;
  TProductCatalog catalog_;
  std::unique_ptr<TFilePack> pack_;
  bool openFailed_ = false;
};
