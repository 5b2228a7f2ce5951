/*
 * Names are folded once, placed in a bucket by BucketOf and matched by a recomputed HashName
 * before a full compare, and each entry points at its record in the single store. Find answers
 * repeat lookups from a cache that Add fills and Clear empties. SaveToStream lays out every
 * bucket's count and entries followed by the whole store, compresses and scrambles that, and
 * prefixes a fixed header. Load undoes these steps in reverse order and checks each count and
 * offset against the header before the table is used.
 */
#include "pack/uHashTable.h"

#include <cstring>

#include "common/uAnsiLowerCase.h"
#include "common/CountedString.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"
#include "pack/uScramble.h"

using namespace packformat;

namespace {
// Sentinel for a cache miss. Store offsets are never negative, so it cannot collide with a real
// one.
constexpr std::int64_t kNotCached = -1;
}

// Position i (from 0) weighs its byte by (i+1) mod 256, so a byte at position 255 adds nothing.
// Example: "ab" gives 97*1 + 98*2 = 293, which is bucket 37 of 256. A count of 256 uses a mask,
// other counts use a remainder, and a count of 0 or less gives bucket 0.
std::uint32_t BucketOf(const std::string& foldedName, std::int32_t bucketCount) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < foldedName.size(); ++i) {
    sum += static_cast<std::uint32_t>(static_cast<std::uint8_t>(foldedName[i])) * ((i + 1) % 256);
  }
  if (bucketCount == 256) return sum & 0xFF;
  return bucketCount > 0 ? sum % static_cast<std::uint32_t>(bucketCount) : 0;
}

THashTable::THashTable(std::int32_t bucketCount)
    : bucketCount_(bucketCount < 1 ? 1 : bucketCount), cache_(kHashCacheSlots) {
  buckets_.resize(static_cast<std::size_t>(bucketCount_));
  bucketSizes_.resize(static_cast<std::size_t>(bucketCount_));
}

void THashTable::Clear() {
  for (auto& bucket : buckets_) bucket.clear();
  std::fill(bucketSizes_.begin(), bucketSizes_.end(), 0);
  entryCount_ = 0;
  cache_.Clear();
  store_.Clear();
}

std::optional<std::int64_t> THashTable::Find(const std::string& name) {
  const std::string folded = FoldCase(name);
  // The cache is consulted before the bucket scan; a miss returns kNotCached.
  const std::int64_t cached = cache_.Get(folded, kNotCached);
  if (cached != kNotCached) return cached;
  const std::uint32_t h = HashName(folded);
  // The cheap hash compare screens out entries before the string compare.
  for (const _THashTableData2& entry : buckets_[BucketOf(folded, bucketCount_)]) {
    if (entry.hash == h && entry.name == folded) {
      cache_.Put(folded, entry.offset);
      return entry.offset;
    }
  }
  return std::nullopt;
}

bool THashTable::Add(const std::string& name, const void* data, std::int32_t size) {
  // A negative size is treated as zero bytes.
  if (entryCount_ >= kMaxHashEntries || name.empty()) return false;
  const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
  // A name already present keeps its offset and has its record overwritten in place; the bucket
  // and entry counts stay the same.
  if (const auto existing = Find(name)) {
    store_.Seek(*existing);
    store_.Write(data, bytes);
    return true;
  }
  const std::string folded = FoldCase(name);
  const std::uint32_t b = BucketOf(folded, bucketCount_);
  // New records go at the end of the store, so records lie back to back in the order their names
  // were first added.
  const std::int64_t offset = store_.Size();
  buckets_[b].push_back({folded, offset, HashName(folded)});
  cache_.Put(folded, offset);
  store_.Seek(offset);
  store_.Write(data, bytes);
  ++bucketSizes_[b];
  ++entryCount_;
  return true;
}

bool THashTable::Get(const std::string& name, void* destination, std::int32_t size) {
  const auto offset = Find(name);
  if (!offset) return false;
  const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
  // This bounds check turns a record that runs past the store's end into a false result rather
  // than an out-of-range read.
  if (*offset < 0 || static_cast<std::uint64_t>(*offset) + bytes > static_cast<std::uint64_t>(store_.Size())) {
    return false;
  }
  if (destination && bytes) std::memcpy(destination, store_.Memory() + *offset, bytes);
  return true;
}

bool THashTable::SaveToStream(TStream* stream) {
  if (!stream) return false;
  TMemoryStream plain;
  // The plain layout goes bucket by bucket: a 16-bit entry count, then for each entry the counted
  // name, a 64-bit offset and a 32-bit hash. The raw store follows the last bucket.
  for (std::int32_t b = 0; b < bucketCount_; ++b) {
    const _THashTableIndex& bucket = buckets_[static_cast<std::size_t>(b)];
    WriteU16(plain, static_cast<std::uint16_t>(bucket.size()));
    for (const _THashTableData2& entry : bucket) {
      WriteCountedString(&plain, entry.name);
      WriteU64(plain, static_cast<std::uint64_t>(entry.offset));
      WriteU32(plain, entry.hash);
    }
  }
  if (store_.Size() > 0) plain.Write(store_.Memory(), static_cast<std::size_t>(store_.Size()));

  // Compression comes before scrambling, and Load unscrambles before expanding, so the two orders
  // must stay mirrored.
  std::vector<std::uint8_t> blob = CompressBytes(plain.Memory(), plain.Bytes().size());
  ScrambleBlock(blob.data(), static_cast<std::uint32_t>(blob.size()), false, kIndexScrambleKey);

  // Header fields: the signature at 0, then the bucket count, entry count, store size and blob
  // size as 32-bit values at 16, 20, 24 and 28.
  std::uint8_t header[kHashHeaderSize] = {};
  std::memcpy(header, kHashSignature13, sizeof kHashSignature13 - 1);
  PutU32(header + 16, static_cast<std::uint32_t>(bucketCount_));
  PutU32(header + 20, static_cast<std::uint32_t>(entryCount_));
  PutU32(header + 24, static_cast<std::uint32_t>(store_.Size()));
  PutU32(header + 28, static_cast<std::uint32_t>(blob.size()));
  stream->Write(header, sizeof header);
  if (!blob.empty()) stream->Write(blob.data(), blob.size());
  return true;
}

bool THashTable::LoadFromStream(TStream* stream) {
  if (!stream) return false;
  // Clearing both before and after Load means a failed load leaves the table empty, never partly
  // filled.
  Clear();
  if (Load(*stream)) return true;
  Clear();
  return false;
}

bool THashTable::Load(TStream& stream) {
  std::uint8_t header[kHashHeaderSize];
  if (stream.Remaining() < kHashHeaderSize) return false;
  stream.ReadExact(header, sizeof header);

  // The signature is case-folded, so either known version is accepted in any letter case. Version
  // 1.2 entries carry no hash field.
  const std::string signature =
      FoldCase(ZeroTerminated(header, kHashSignatureSize));
  bool withHash;
  if (signature == "hashver1.3") withHash = true;
  else if (signature == "hashver1.2") withHash = false;
  else return false;

  // A table only loads an index written with its own bucket count, because every name's bucket
  // depends on that count.
  if (static_cast<std::int32_t>(GetU32(header + 16)) != bucketCount_) return false;
  const std::int32_t entryCount = static_cast<std::int32_t>(GetU32(header + 20));
  const std::uint32_t dataSize = GetU32(header + 24);
  const std::uint32_t blobSize = GetU32(header + 28);
  if (entryCount < 0 || entryCount > kMaxHashEntries) return false;
  if (stream.Remaining() < static_cast<std::int64_t>(blobSize)) return false;

  std::vector<std::uint8_t> blob(blobSize);
  if (blobSize) stream.ReadExact(blob.data(), blobSize);
  ScrambleBlock(blob.data(), blobSize, true, kIndexScrambleKey);
  std::vector<std::uint8_t> plainBytes;
  if (!ExpandBytes(blob.data(), blob.size(), plainBytes)) return false;
  // The scrambled blob is released before the entries are parsed, leaving only the expanded copy
  // in memory.
  blob = std::vector<std::uint8_t>();
  TMemoryStream plain(std::move(plainBytes));

  std::int64_t total = 0;
  std::uint8_t number[8];
  for (std::int32_t b = 0; b < bucketCount_; ++b) {
    if (plain.Read(number, 2) != 2) return false;
    const std::uint16_t size = GetU16(number);
    total += size;
    _THashTableIndex& bucket = buckets_[static_cast<std::size_t>(b)];
    for (std::uint16_t k = 0; k < size; ++k) {
      _THashTableData2 entry;
      if (!ReadCountedString(&plain, entry.name)) return false;
      if (plain.Read(number, 8) != 8) return false;
      entry.offset = static_cast<std::int64_t>(GetU64(number));
      // An offset equal to dataSize is allowed; it points at the store's end.
      if (entry.offset < 0 || entry.offset > static_cast<std::int64_t>(dataSize)) return false;
      // The stored hash is read only to skip past it. The hash is recomputed from the name, so
      // entries from both versions end up alike.
      if (withHash && plain.Read(number, 4) != 4) return false;
      entry.hash = HashName(entry.name);
      bucket.push_back(std::move(entry));
    }
    bucketSizes_[static_cast<std::size_t>(b)] = size;
  }
  // The sum of all bucket sizes must equal the header's entry count.
  if (total != entryCount) return false;
  if (plain.Remaining() < static_cast<std::int64_t>(dataSize)) return false;
  // The store is whatever follows the entries in the expanded content, taken from the current read
  // position.
  if (dataSize > 0) store_.Write(plain.Memory() + plain.Position(), dataSize);
  entryCount_ = entryCount;
  return true;
}
