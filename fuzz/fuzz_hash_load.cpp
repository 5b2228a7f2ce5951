// Loads a hash index stream. The first byte picks the form of the rest of the input:
//   even: the rest is the index stream as it would stand in a pack;
//   odd:  the rest is a few header fields and the plain index content, which the target wraps
//         in a valid header and a valid compressed, scrambled blob, so that the content parser is
//         reached on every run:
//           u8  bit 0: "HashVer1.2" (no stored hashes) instead of "HashVer1.3";
//               bit 1: the signature in capitals
//           u32 entry count, u32 store size, then the plain content
// A refused stream must leave the table empty. An accepted one must answer every look-up from
// within its store, and must save and load again to the same table.
#include <cstring>

#include "common/Stream.h"
#include "fuzz/FuzzSupport.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"
#include "pack/uHashTable.h"
#include "pack/uScramble.h"

namespace {

void CheckLookUp(THashTable& table, const std::string& name) {
  const std::optional<std::int64_t> offset = table.Find(name);
  FUZZ_CHECK(table.Find(name) == offset);  // the cache must answer as the buckets did
  if (!offset) {
    FUZZ_CHECK(!table.Get(name, nullptr, 0));
    return;
  }
  const std::int64_t storeSize = table.Store().Size();
  FUZZ_CHECK(*offset >= 0 && *offset <= storeSize);
  const std::int32_t rest = static_cast<std::int32_t>(storeSize - *offset);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(rest) + 1, 0xA5);
  FUZZ_CHECK(table.Get(name, record.data(), rest));
  FUZZ_CHECK(rest == 0 || std::memcmp(record.data(), table.Store().Memory() + *offset, rest) == 0);
  FUZZ_CHECK(record[static_cast<std::size_t>(rest)] == 0xA5);
  FUZZ_CHECK(!table.Get(name, record.data(), rest + 1));
}

bool SameTable(const THashTable& a, const THashTable& b) {
  if (a.EntryCount() != b.EntryCount() || a.Store().Bytes() != b.Store().Bytes()) return false;
  for (std::size_t i = 0; i < a.Buckets().size(); ++i) {
    const _THashTableIndex &x = a.Buckets()[i], &y = b.Buckets()[i];
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (x[k].name != y[k].name || x[k].offset != y[k].offset || x[k].hash != y[k].hash) return false;
    }
  }
  return true;
}

std::vector<std::uint8_t> WrapContent(InputCursor& in) {
  const std::uint8_t options = in.U8();
  const std::uint32_t entryCount = in.U32();
  const std::uint32_t storeSize = in.U32();
  const std::vector<std::uint8_t> content = in.Rest();

  std::vector<std::uint8_t> blob = CompressBytes(content.data(), content.size());
  ScrambleBlock(blob.data(), static_cast<std::uint32_t>(blob.size()), false, packformat::kIndexScrambleKey);
  std::vector<std::uint8_t> stream(packformat::kHashHeaderSize, 0);
  const char* signature = (options & 1) ? ((options & 2) ? "HASHVER1.2" : "HashVer1.2")
                                        : ((options & 2) ? "HASHVER1.3" : "HashVer1.3");
  std::memcpy(stream.data(), signature, std::strlen(signature));
  PutU32(stream.data() + 16, packformat::kPackBuckets);
  PutU32(stream.data() + 20, entryCount);
  PutU32(stream.data() + 24, storeSize);
  PutU32(stream.data() + 28, static_cast<std::uint32_t>(blob.size()));
  stream.insert(stream.end(), blob.begin(), blob.end());
  return stream;
}

// True when the blob of a raw index stream declares an expansion so large that loading it would
// only copy bytes at length for seconds (a few dozen bytes of nested pair codes can declare and
// produce 512 MiB); such runs are skipped to keep the fuzzer fast.
bool DeclaresHugeExpansion(const std::vector<std::uint8_t>& stream) {
  if (stream.size() < packformat::kHashHeaderSize + 12u) return false;
  const std::uint32_t blobSize = GetU32(stream.data() + 28);
  if (blobSize < 12 || blobSize > stream.size() - packformat::kHashHeaderSize) return false;
  std::vector<std::uint8_t> blob(stream.begin() + packformat::kHashHeaderSize,
                                 stream.begin() + packformat::kHashHeaderSize + blobSize);
  ScrambleBlock(blob.data(), blobSize, true, packformat::kIndexScrambleKey);
  std::uint32_t declared = GetU32(blob.data());
  if (declared == packformat::kCompressedStreamMagic) declared = GetU32(blob.data() + 8);
  return declared > (16u << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  InputCursor in(data + 1, size - 1);
  std::vector<std::uint8_t> bytes = (data[0] & 1) ? WrapContent(in) : in.Rest();
  if (DeclaresHugeExpansion(bytes)) return 0;
  TMemoryStream stream(std::move(bytes));

  THashTable table(packformat::kPackBuckets);
  if (!table.LoadFromStream(&stream)) {
    FUZZ_CHECK(table.EntryCount() == 0);
    FUZZ_CHECK(table.Store().Size() == 0);
    for (const _THashTableIndex& bucket : table.Buckets()) FUZZ_CHECK(bucket.empty());
    return 0;
  }

  FUZZ_CHECK(table.Store().Size() == GetU32(stream.Memory() + 24));
  std::int64_t total = 0;
  for (const _THashTableIndex& bucket : table.Buckets()) {
    total += static_cast<std::int64_t>(bucket.size());
    for (const _THashTableData2& entry : bucket) {
      FUZZ_CHECK(entry.offset >= 0 && entry.offset <= table.Store().Size());
    }
  }
  FUZZ_CHECK(total == table.EntryCount());

  for (const _THashTableIndex& bucket : table.Buckets()) {
    for (const _THashTableData2& entry : bucket) CheckLookUp(table, entry.name);
  }
  CheckLookUp(table, "");
  CheckLookUp(table, "setup.ini");
  CheckLookUp(table, "SETUP.INI");

  TMemoryStream saved;
  FUZZ_CHECK(table.SaveToStream(&saved));
  saved.Seek(0);
  THashTable again(packformat::kPackBuckets);
  FUZZ_CHECK(again.LoadFromStream(&saved));
  FUZZ_CHECK(SameTable(table, again));
  return 0;
}
