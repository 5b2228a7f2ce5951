// Maps case-folded names to small binary records kept back to back in one store, and writes
// itself to (and reads itself from) the compressed, scrambled hash index stream (layout in
// pack/PackFormat.h). A pack keeps one with 256 buckets whose records are 2-byte entry numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "pack/uStringCache.h"

// Position-weighted byte sum of a folded name, reduced to a bucket index.
std::uint32_t BucketOf(const std::string& foldedName, std::int32_t bucketCount = 256);

struct _THashTableData2 {
  std::string name;         // folded
  std::int64_t offset = 0;  // record position in the store
  std::uint32_t hash = 0;   // HashName of name
};
using _THashTableIndex = std::vector<_THashTableData2>;

class THashTable {
 public:
  explicit THashTable(std::int32_t bucketCount);

  void Clear();
  // Adds name with a record of size bytes, or overwrites the record of a name already present.
  // False for an empty name and for the 65536th name.
  bool Add(const std::string& name, const void* data, std::int32_t size);
  // Store position of the name's record; valid while the table is not changed.
  std::optional<std::int64_t> Find(const std::string& name);
  // True when the name is present and its record of size bytes lies within the store; the record
  // is copied to destination when one is given and size > 0.
  bool Get(const std::string& name, void* destination, std::int32_t size);
  // Appends the index stream at the stream's position; false only without a stream.
  bool SaveToStream(TStream* stream);
  // Reads an index stream at the stream's position. On any refusal the result is false and the
  // table is empty: no stream, a short header, an unknown signature, another bucket count, an
  // entry count outside 0..65535 or different from the sum of the bucket sizes, a blob that runs
  // past the stream or that does not expand, entries that run past the expanded content, a record
  // offset outside the store, a store shorter than its stated size.
  bool LoadFromStream(TStream* stream);

  std::int32_t EntryCount() const { return entryCount_; }
  std::int32_t BucketCount() const { return bucketCount_; }
  const std::vector<_THashTableIndex>& Buckets() const { return buckets_; }
  const TMemoryStream& Store() const { return store_; }

 private:
  bool Load(TStream& stream);

  std::int32_t bucketCount_;
  std::vector<_THashTableIndex> buckets_;
  std::vector<std::uint16_t> bucketSizes_;
  TMemoryStream store_;
  std::int32_t entryCount_ = 0;
  TStringCache cache_;
};
