/*
 * Serialises the product catalogue to bytes and reads it back, checking each field as it goes.
 * TCursor reads the bytes with bounds checks, so a short or damaged buffer makes the decoder
 * return false instead of reading past the end. The writer and the reader use the same
 * ProductNameFault and PieceCount, so they accept and reject the same names and piece counts. The
 * decoder checks each record as it reads it, then sorts the files' entry ranges to find overlaps.
 * It fills the caller's catalogue only after every check has passed.
 */
#include "pack/ProductCatalog.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "common/PathParts.h"
#include "common/Stream.h"
#include "common/uAnsiLowerCase.h"
#include "pack/PackFormat.h"
#include "pack/ProductRegion.h"

namespace {

constexpr std::size_t kSignatureSize = 16;
// The 16-byte signature, then the uint64 region size, uint64 piece size and uint32 count: 16 + 8 +
// 8 + 4 = 36.
constexpr std::size_t kHeaderSize = 36;
// A record without its name's bytes: count, size, last write, digest, first entry, piece count.
constexpr std::size_t kFixedRecordSize = 2 + 8 + 8 + 8 + 4 + 4;

// A bounded reader over the catalogue's bytes: every field is taken only when it is there.
class TCursor {
 public:
  TCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Left() const { return size_ - pos_; }
  bool Take(std::size_t n, const std::uint8_t*& at) {
    // Compares n with the bytes left, not pos_ + n with size_, so a huge n cannot wrap the sum and
    // pass the check.
    if (n > Left()) return false;
    at = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool U16(std::uint16_t& v) {
    const std::uint8_t* at;
    if (!Take(2, at)) return false;
    v = GetU16(at);
    return true;
  }
  bool U32(std::uint32_t& v) {
    const std::uint8_t* at;
    if (!Take(4, at)) return false;
    v = GetU32(at);
    return true;
  }
  bool U64(std::uint64_t& v) {
    const std::uint8_t* at;
    if (!Take(8, at)) return false;
    v = GetU64(at);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

const char* ProductNameFault(const std::string& name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxProductNameSize) return "the name is longer than 1024 bytes";
  if (!StaysInsideFolder(name)) return "the name is rooted, has a drive or climbs out with \"..\"";
  for (const std::string& level : PathLevels(name)) {
    if (level.empty()) return "the name has an empty level";
    if (ForbiddenNameCharAt(level) != std::string::npos) return "the name has a character Windows does not allow";
  }
  return nullptr;
}

// Rounds up: size 10 with pieces of 4 gives 2 + 1 = 3 pieces, size 8 gives exactly 2. A zero piece
// size gives 0 instead of dividing by zero.
std::uint64_t PieceCount(std::uint64_t size, std::uint64_t pieceSize) {
  if (pieceSize == 0) return 0;
  if (size == 0) return 1;  // an empty file still has its one, empty, piece
  return size / pieceSize + (size % pieceSize != 0 ? 1 : 0);
}

std::vector<std::uint8_t> EncodeProductCatalog(const TProductCatalog& catalog) {
  // The header starts zero-filled, so the signature's unused bytes up to 16 are zeros, which is
  // what the decoder compares against.
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), kProductCatalogSignature, sizeof kProductCatalogSignature - 1);
  PutU64(out.data() + 16, catalog.regionSize);
  PutU64(out.data() + 24, catalog.pieceSize);
  PutU32(out.data() + 32, static_cast<std::uint32_t>(catalog.files.size()));
  for (const TProductFile& file : catalog.files) {
    if (file.name.size() > 0xFFFF) throw EStreamError("Product file name longer than 65535 bytes: " + file.name.substr(0, 64) + "...");
    std::uint8_t fixed[kFixedRecordSize];
    PutU16(fixed, static_cast<std::uint16_t>(file.name.size()));
    out.insert(out.end(), fixed, fixed + 2);
    out.insert(out.end(), file.name.begin(), file.name.end());
    // The buffer's first two bytes (the length) were already appended, so the buffer is reused
    // from offset 0 for the 32 bytes that follow the name.
    PutU64(fixed, file.size);
    PutU64(fixed + 8, file.lastWrite);
    PutU64(fixed + 16, file.digest);
    PutU32(fixed + 24, file.firstEntry);
    PutU32(fixed + 28, file.pieceCount);
    out.insert(out.end(), fixed, fixed + kFixedRecordSize - 2);
  }
  return out;
}

bool DecodeProductCatalog(const std::uint8_t* data, std::size_t size, TProductCatalog& catalog) {
  TCursor in(data, size);
  const std::uint8_t* signature;
  if (!in.Take(kSignatureSize, signature)) return false;
  // The expected signature is padded with zeros to 16 bytes, so a signature with other bytes after
  // its text does not match.
  char expected[kSignatureSize] = {};
  std::memcpy(expected, kProductCatalogSignature, sizeof kProductCatalogSignature - 1);
  if (std::memcmp(signature, expected, kSignatureSize) != 0) return false;

  TProductCatalog read;
  std::uint32_t count;
  if (!in.U64(read.regionSize) || !in.U64(read.pieceSize) || !in.U32(count)) return false;
  if (read.pieceSize == 0) return false;
  // Every file takes a piece at least, and every record its fixed part and a byte of name: a count
  // beyond either cannot be true, and nothing is reserved for it.
  if (count > static_cast<std::uint32_t>(packformat::kMaxHashEntries) || count > in.Left() / (kFixedRecordSize + 1)) {
    return false;
  }
  read.files.reserve(count);
  std::unordered_set<std::string> folded;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  // first entry, end
  ranges.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TProductFile file;
    std::uint16_t length;
    const std::uint8_t* name;
    if (!in.U16(length) || !in.Take(length, name)) return false;
    file.name.assign(reinterpret_cast<const char*>(name), length);
    if (!in.U64(file.size) || !in.U64(file.lastWrite) || !in.U64(file.digest) || !in.U32(file.firstEntry) ||
        !in.U32(file.pieceCount)) {
      return false;
    }
    if (ProductNameFault(file.name)) return false;
    // Two names that fold to the same text would map to the same entry name, so the second one is
    // refused.
    if (!folded.insert(FoldCase(file.name)).second) return false;
    if (file.pieceCount != PieceCount(file.size, read.pieceSize)) return false;
    // Computed in 64 bits: a firstEntry near 2^32 plus its piece count cannot wrap around and slip
    // past the limit.
    const std::uint64_t end = std::uint64_t{file.firstEntry} + file.pieceCount;
    if (end > static_cast<std::uint64_t>(packformat::kMaxHashEntries)) return false;  // entries 0..65534
    ranges.emplace_back(file.firstEntry, end);
    read.files.push_back(std::move(file));
  }
  if (in.Left() != 0) return false;
  // Sorted by first entry, an overlap shows up between neighbours: (0,3) then (2,4) fails because
  // 2 < 3, while (3,5) after (0,3) passes.
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) return false;
  }
  // Assigned only here, so a decode that fails leaves the caller's catalogue untouched.
  catalog = std::move(read);
  return true;
}
