/*
 * Tests the name hash, the fixed-size name cache and the hash table index that maps case-folded
 * names to byte records kept in one shared store. The table is filled with Add and read with Get,
 * then written by SaveToStream as a 32-byte header followed by a compressed and scrambled blob,
 * and read back by LoadFromStream. Hand-built streams check that a loaded version 1.2 index is
 * accepted in any letter case, and that every damaged stream is refused with the table left empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/Stream.h"
#include "common/CountedString.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"
#include "pack/uHashTable.h"
#include "pack/uScramble.h"
#include "pack/uStringCache.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HashName, WrittenValues) {
  EXPECT_EQ(HashName(""), 0u);
  // The expected values fit a sum of each byte times its position from one, doubled: "a" gives
  // 0x61 × 2 = 0xC2, and "ab" gives (0x61 + 0x62 × 2) × 2 = 293 × 2 = 0x24A.
  EXPECT_EQ(HashName("a"), 0xC2u);
  EXPECT_EQ(HashName("ab"), 0x24Au);
  // Without a bucket count the bucket is 293 mod 256 = 37 = 0x25; with 7 buckets it is 293 mod 7 =
  // 6.
  EXPECT_EQ(BucketOf("ab"), 0x25u);
  EXPECT_EQ(BucketOf("ab", 7), (0x61u + 0x62u * 2) % 7);
}

TEST(TStringCache, FirstInFirstOut) {
  TStringCache cache(32);
  // Names 0 to 31 fill slots 0 to 31, so name32 wraps round to slot 0 and replaces name0.
  for (int i = 0; i < 33; ++i) cache.Put("name" + std::to_string(i), i + 100);
  EXPECT_EQ(cache.Get("name0", -1), -1);  // the 33rd name replaced the first
  EXPECT_EQ(cache.Get("name1", -1), 101);
  EXPECT_EQ(cache.Get("name32", -1), 132);
  EXPECT_EQ(cache.IndexOf("name32"), 0);

  // Only the stored value changes, and the next free slot stays at 1.
  cache.Put("name5", 555);  // a cached name keeps its slot
  EXPECT_EQ(cache.IndexOf("name5"), 5);
  EXPECT_EQ(cache.Get("name5", -1), 555);

  cache.Put("", 9);  // stored, but never found
  EXPECT_EQ(cache.IndexOf(""), -1);
  EXPECT_EQ(cache.Get("", -1), -1);

  // next was 2 after the empty name took slot 1; a clear does not reset it.
  cache.Clear();
  EXPECT_EQ(cache.Get("name1", -1), -1);
  cache.Put("fresh", 7);
  EXPECT_EQ(cache.IndexOf("fresh"), 2);
}

// On a failed Get the zeroed record still yields 0, and the name is printed with the failure.
std::uint16_t RecordOf(THashTable& table, const std::string& name) {
  std::uint8_t record[2] = {};
  EXPECT_TRUE(table.Get(name, record, 2)) << name;
  return GetU16(record);
}

TEST(THashTable, FoldedNamesAndOverwrites) {
  THashTable table(256);
  const std::uint8_t one[2] = {1, 0}, two[2] = {2, 0};
  ASSERT_TRUE(table.Add("Data\\A.txt", one, 2));
  // Folding covers ASCII letters, so this lookup finds the entry added just above.
  EXPECT_EQ(RecordOf(table, "DATA\\a.TXT"), 1);
  // A full-width letter is another name: Ａ is 0x82 0x60.
  EXPECT_FALSE(table.Get("Data\\\x82\x60.txt", nullptr, 0));

  ASSERT_TRUE(table.Add("data\\a.txt", two, 2));
  // The second Add hits the same folded name and overwrites the entry instead of adding one.
  EXPECT_EQ(table.EntryCount(), 1);
  EXPECT_EQ(RecordOf(table, "Data\\A.txt"), 2);
  // The store stays at 2 bytes, so the overwrite reuses the first record's space rather than
  // appending a new one.
  EXPECT_EQ(table.Store().Size(), 2);

  EXPECT_FALSE(table.Add("", one, 2));
}

TEST(THashTable, RefusesThe65536thName) {
  THashTable table(256);
  std::uint8_t record[2] = {};
  // 65535 names fill the table: entry counts must fit in 16 bits.
  for (int i = 0; i < 65535; ++i) ASSERT_TRUE(table.Add("n" + std::to_string(i), record, 2));
  EXPECT_FALSE(table.Add("one more", record, 2));
  EXPECT_FALSE(table.Add("n7", record, 2));  // the full count is checked before the name
}

TEST(THashTable, SaveAndLoadRoundTrip) {
  THashTable table(256);
  for (int i = 0; i < 500; ++i) {
    std::uint8_t record[2];
    PutU16(record, static_cast<std::uint16_t>(i));
    table.Add("Data\\Install\\Picture" + std::to_string(i) + ".bmp", record, 2);
  }
  TMemoryStream stream;
  // Six bytes are already written, so the saved index begins at offset 6.
  stream.Write("prefix", 6);  // the index is appended at the stream's position
  ASSERT_TRUE(table.SaveToStream(&stream));
  EXPECT_FALSE(table.SaveToStream(nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()) + 6, 10), "HashVer1.3");

  THashTable loaded(256);
  stream.Seek(6);
  ASSERT_TRUE(loaded.LoadFromStream(&stream));
  EXPECT_EQ(loaded.EntryCount(), 500);
  // The upper-case lookups match because names are folded on load as well; the step of 37 samples
  // entries 0, 37, … 481.
  for (int i = 0; i < 500; i += 37) EXPECT_EQ(RecordOf(loaded, "DATA\\INSTALL\\PICTURE" + std::to_string(i) + ".BMP"), i);
  EXPECT_FALSE(loaded.Get("Data\\Install\\Picture500.bmp", nullptr, 0));
}

TEST(THashTable, EmptyTableSavesZeroSizes) {
  THashTable table(256);
  TMemoryStream stream;
  table.SaveToStream(&stream);
  // Header layout: a 16-byte signature, then U32 fields at 16 (bucket count), 20 (entry count), 24
  // (store size) and 28 (blob size), with the blob from 32.
  EXPECT_EQ(GetU32(stream.Memory() + 20), 0u);  // entry count
  EXPECT_EQ(GetU32(stream.Memory() + 24), 0u);  // store size
  Bytes blob(stream.Memory() + 32, stream.Memory() + stream.Size());
  // true undoes the scramble that IndexStream applies with false.
  ScrambleBlock(blob.data(), static_cast<std::uint32_t>(blob.size()), true, packformat::kIndexScrambleKey);
  Bytes plain;
  ASSERT_TRUE(ExpandBytes(blob.data(), blob.size(), plain));
  // 256 buckets times a zero 2-byte entry count gives 512 zero bytes, with no store after them.
  EXPECT_EQ(plain, Bytes(512, 0));
  stream.Seek(0);
  THashTable loaded(256);
  EXPECT_TRUE(loaded.LoadFromStream(&stream));
  EXPECT_EQ(loaded.EntryCount(), 0);
}

// Builds an index stream by hand from plain content, so that version 1.2 and damaged contents
// can be made.
Bytes IndexStream(const std::string& signature, std::int32_t buckets, std::int32_t entries, std::uint32_t dataSize,
                  const Bytes& plain) {
  // The blob is compressed first and then scrambled, the reverse of the order the load test undoes
  // it in.
  Bytes blob = CompressBytes(plain.data(), plain.size());
  ScrambleBlock(blob.data(), static_cast<std::uint32_t>(blob.size()), false, packformat::kIndexScrambleKey);
  Bytes out(32, 0);
  std::memcpy(out.data(), signature.data(), signature.size());
  PutU32(out.data() + 16, static_cast<std::uint32_t>(buckets));
  PutU32(out.data() + 20, static_cast<std::uint32_t>(entries));
  PutU32(out.data() + 24, dataSize);
  PutU32(out.data() + 28, static_cast<std::uint32_t>(blob.size()));
  out.insert(out.end(), blob.begin(), blob.end());
  return out;
}

// Plain content with one entry "ab" (bucket 0x25) pointing at offset `offset`, in version 1.2
// form (no hash field), followed by the store.
Bytes PlainWithOneEntry(std::int64_t offset, const Bytes& store, bool withHash) {
  // Each bucket gets a U16 entry count; bucket 0x25's count is followed by its one entry and the
  // store comes after the last bucket.
  TMemoryStream s;
  for (int b = 0; b < 256; ++b) {
    WriteU16(s, b == 0x25 ? 1 : 0);
    if (b == 0x25) {
      WriteCountedString(&s, "ab");
      WriteU64(s, static_cast<std::uint64_t>(offset));
      if (withHash) WriteU32(s, 0xDEADBEEF);  // read and dropped: the hash is recomputed
    }
  }
  s.Write(store.data(), store.size());
  return s.Bytes();
}

TEST(THashTable, ReadsVersion12InAnyLetterCase) {
  // dataSize 2 matches the store {9, 0}, so the record reads as 9.
  TMemoryStream stream(IndexStream("HASHVER1.2", 256, 1, 2, PlainWithOneEntry(0, {9, 0}, false)));
  THashTable table(256);
  ASSERT_TRUE(table.LoadFromStream(&stream));
  EXPECT_EQ(RecordOf(table, "AB"), 9);
}

TEST(THashTable, RefusedStreamsLeaveTheTableEmpty) {
  // The single-byte cut below removes the last blob byte, so the declared blob size overruns the
  // stream.
  const Bytes good = PlainWithOneEntry(0, {9, 0}, true);
  Bytes truncatedBlob = IndexStream("HashVer1.3", 256, 1, 2, good);
  truncatedBlob.resize(truncatedBlob.size() - 1);
  struct Case {
    const char* what;
    Bytes stream;
  };
  const std::vector<Case> cases = {
      {"short header", Bytes(31, 0)},
      {"unknown signature", IndexStream("HashVer1.4", 256, 1, 2, good)},
      {"other bucket count", IndexStream("HashVer1.3", 128, 1, 2, good)},
      {"entry count differs from the buckets", IndexStream("HashVer1.3", 256, 2, 2, good)},
      {"negative entry count", IndexStream("HashVer1.3", 256, -1, 2, good)},
      {"blob past the stream", truncatedBlob},
      {"store shorter than stated", IndexStream("HashVer1.3", 256, 1, 3, good)},
      {"offset outside the store", IndexStream("HashVer1.3", 256, 1, 2, PlainWithOneEntry(3, {9, 0}, true))},
      {"entries cut short", IndexStream("HashVer1.3", 256, 1, 2, Bytes(good.begin(), good.begin() + 0x25 * 2 + 5))},
  };
  for (const Case& c : cases) {
    THashTable table(256);
    std::uint8_t record[2] = {1, 0};
    // An entry added before the load must be gone after a refused one, so a failed load clears the
    // table instead of leaving it half-filled.
    table.Add("left over", record, 2);
    TMemoryStream stream(c.stream);
    EXPECT_FALSE(table.LoadFromStream(&stream)) << c.what;
    EXPECT_EQ(table.EntryCount(), 0) << c.what;
    EXPECT_FALSE(table.Get("ab", nullptr, 0)) << c.what;
    EXPECT_FALSE(table.Get("left over", nullptr, 0)) << c.what;
  }
  THashTable table(256);
  EXPECT_FALSE(table.LoadFromStream(nullptr));
}

TEST(THashTable, RecordPastTheStoreIsNotHandedOut) {
  // Offset 1 with a 2-byte store: a 2-byte record would reach past it.
  TMemoryStream stream(IndexStream("HashVer1.3", 256, 1, 2, PlainWithOneEntry(1, {9, 0}, true)));
  THashTable table(256);
  ASSERT_TRUE(table.LoadFromStream(&stream));
  std::uint8_t record[2];
  // A 1-byte record ends at byte 2, inside the store; a 2-byte record would end at byte 3.
  EXPECT_TRUE(table.Get("ab", record, 1));
  EXPECT_FALSE(table.Get("ab", record, 2));
}

}  // namespace
