// The catalogue of a single-file release: which product files the release carries, under the
// names they have on the medium (letter case kept), with their sizes, last-write times and
// digests, and where their bytes lie. It is an entry of the settings pack (kProductCatalogName), so
// that the temporary copy the installer relaunches holds it; the files' bytes lie in the product
// region, a pack of its own between the program image and the settings pack, which the copy does
// not carry (it reads them from the started file and checks every byte against the digests here).
//
// File layout (all integers little-endian):
//
//   0   char[16] kProductCatalogSignature + zeros
//   16  uint64 region size (bytes of the product region; it ends where the settings pack starts)
//   24  uint64 piece size (the most payload bytes one product entry holds)
//   32  uint32 file count n
//   36  n records:
//         counted name (uint16 length, then the Shift-JIS bytes; 1..1024 bytes)
//         uint64 size, uint64 last-write time (100 ns since 1601, UTC; 0 when unknown)
//         uint64 XXH64 (seed 0) of the file's bytes
//         uint32 first entry (number in the product region's pack), uint32 piece count
//
// A file of s bytes has ceil(s / piece size) pieces (one, empty, for an empty file), which are the
// consecutive entries from its first; piece k holds bytes [k * piece size, ...) of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The settings pack's entry that holds the catalogue (entry names are case-folded).
inline constexpr char kProductCatalogName[] = "product\\catalog";
inline constexpr char kProductCatalogSignature[] = "ProductCat2.0";
// The pieces a release writes unless told otherwise: well inside the 512 MiB a compressed stream
// can expand to, and small enough that a reader's window stays small.
inline constexpr std::uint64_t kDefaultPieceSize = 64u << 20;
// A name longer than this is refused by the writer and by the reader.
inline constexpr std::size_t kMaxProductNameSize = 1024;

struct TProductFile {
  std::string name;  // relative to the source root (SrcDirectory on the medium), as written there
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;
  std::uint64_t digest = 0;  // XXH64 of the bytes (common/Xxh64.h): damage is found, not forgery
  std::uint32_t firstEntry = 0;
  std::uint32_t pieceCount = 0;
};

struct TProductCatalog {
  std::uint64_t regionSize = 0;
  std::uint64_t pieceSize = kDefaultPieceSize;
  std::vector<TProductFile> files;  // in the order they were packed (the medium's listing order)
};

// Why a name cannot stand in the catalogue, or null when it can: empty, longer than
// kMaxProductNameSize, rooted, with a drive, a ".." level or an empty level, or with a character
// Windows does not allow in a name (which keeps "|", the piece separator of entry names, out).
// The writer and the reader refuse the same names.
const char* ProductNameFault(const std::string& name);

// Throws EStreamError for a name longer than a counted string holds; writes anything else as it is.
std::vector<std::uint8_t> EncodeProductCatalog(const TProductCatalog& catalog);
// False for anything that is not a whole, well-formed catalogue: a wrong signature, a record cut
// short or bytes left over, a name that is empty, too long, rooted or with a ".." level, a piece
// size of 0, a piece count that does not follow from the size, pieces outside 0..65534 or
// overlapping another file's, two names that differ in letter case only (entry names are
// case-folded). Never reads outside data[0, size).
bool DecodeProductCatalog(const std::uint8_t* data, std::size_t size, TProductCatalog& catalog);
