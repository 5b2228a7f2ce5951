/*
 * These tests write packs with TFilePack and read them back, covering the exact layout of a
 * one-entry pack, a fresh salt for each writer, lookup by number and by name in any case,
 * duplicate names, empty packs, packs placed inside a host file, writers that replace or append,
 * files that hold no pack, older versions and how the file is shared while open. The fixture's
 * WritePack writes a pack starting at a given offset of the file. DamagedPackTest writes one
 * two-entry pack, compressed and scrambled, in SetUp; each of its tests changes a copy of those
 * bytes, writes it under another name and reopens it. Offsets are counted from the file's end,
 * where the 1088-byte header block sits with the 28-byte tail as its last bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/CountedString.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "pack/uScramble.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace packformat;

class FilePackTest : public TempFolderTest {
 protected:
  // Writes a pack of (name, content) entries at the end of whatever the file holds.
  void WritePack(const std::string& file, const std::vector<std::pair<std::string, Bytes>>& entries, bool compress,
                 bool scramble, std::int64_t start = 0) {
    TFilePack pack(Path(file), PackOpen::Write, start, 0);
    for (const auto& [name, content] : entries) {
      TMemoryStream source(content);
      pack.Add(name, source, compress, scramble);
    }
    ASSERT_TRUE(pack.Save());
  }
};

// 5 payload bytes, 2 + 5 + 28 bytes of directory, an 85-byte index stream and the 1088-byte header
// block: 5 + 35 + 85 + 1088 = 1213.
TEST_F(FilePackTest, SingleEntryLayoutIs1213Bytes) {
  WritePack("one.pack", {{"a.txt", Bytes{'h', 'e', 'l', 'l', 'o'}}}, false, false);
  const Bytes file = ReadFile("one.pack");
  ASSERT_EQ(file.size(), 1213u);
  // Payload, then the directory: counted scrambled name + record.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 5), (Bytes{'h', 'e', 'l', 'l', 'o'}));
  // The name's length, 5 for "a.txt", comes first; the name fills bytes 7..11 and the record
  // starts at 12.
  EXPECT_EQ(GetU16(&file[5]), 5);
  const TFilePackEntry entry = DecodeEntry(&file[12]);
  EXPECT_EQ(entry.dataOffset, 0);
  EXPECT_EQ(entry.storedSize, 5u);
  EXPECT_EQ(entry.payloadSize, 5u);
  EXPECT_EQ(entry.compressed, 0u);
  EXPECT_EQ(entry.scrambled, 0u);
  EXPECT_EQ(entry.checksum, 0u);
  // The index stream: 32-byte header and a 53-byte blob.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[40]), 10), "HashVer1.3");
  // The blob's length sits 28 bytes into the index header: 32 + 53 = 85 bytes, starting at offset
  // 40.
  EXPECT_EQ(GetU32(&file[40 + 28]), 53u);
  // The header block: H, the tail with signature, count and D.
  const std::uint8_t* block = &file[1213 - 1088];
  // H = 85 is the index stream's size, so the index starts 1088 + 85 bytes before the file's end.
  EXPECT_EQ(GetU32(block + 32), 85u);
  EXPECT_EQ(ZeroTerminated(block + 1060, 16), "FilePackVer3.0");
  EXPECT_EQ(GetU32(block + 1060 + 16), 1u);
  // The count is 1 and D = 5: the directory begins right after the 5 payload bytes.
  EXPECT_EQ(GetU64(block + 1060 + 20), 5u);
  // The block runs marker (0..31), H (32..35), 256 salt bytes (36..291), zeros up to 1059, then
  // the tail.
  for (int i = 292; i < 1060; ++i) ASSERT_EQ(block[i], 0) << i;
  for (int i = 36; i < 292; ++i) ASSERT_LT(block[i], 255) << "salt bytes are 0..254";
  // The marker unscrambles with the key made from the salt.
  Bytes marker(block, block + 32);
  // The first 32 bytes are the marker scrambled with the key derived from this block's salt.
  ScrambleBlock(marker.data(), 32, true, HeaderKeyOf(block + 36));
  EXPECT_EQ(std::string(marker.begin(), marker.end()), kPackMarker);
}

// Two writers given the same entry produce packs of the same size whose salts still differ.
TEST_F(FilePackTest, EveryWriterDrawsItsOwnSalt) {
  WritePack("a.pack", {{"a", {'x'}}}, false, false);
  WritePack("b.pack", {{"a", {'x'}}}, false, false);
  const Bytes a = ReadFile("a.pack"), b = ReadFile("b.pack");
  ASSERT_EQ(a.size(), b.size());
  // The salt: 256 bytes of the header block, which ends the file.
  const std::size_t salt = a.size() - 1088 + 36;
  EXPECT_NE(Bytes(a.begin() + salt, a.begin() + salt + 256), Bytes(b.begin() + salt, b.begin() + salt + 256));
}

TEST_F(FilePackTest, ReadsBackByIndexAndByNameInAnyCase) {
  const Bytes text = testdata::Text(30000, 1), picture = testdata::Picture(40, 30, 2);
  for (bool compress : {false, true}) {
    for (bool scramble : {false, true}) {
      WritePack("p.pack", {{"Data\\Share\\MessageData.dat", text}, {"Data\\Install\\Top.bmp", picture}, {"empty", {}}},
                compress, scramble);
      TFilePack pack(Path("p.pack"), PackOpen::Read, 0, 0);
      ASSERT_FALSE(pack.OpenFailed);
      EXPECT_EQ(pack.Version(), 30u);
      // Names are stored and listed in lower case, so any case finds them.
      EXPECT_EQ(pack.GetNames(), (std::vector<std::string>{"data\\share\\messagedata.dat", "data\\install\\top.bmp", "empty"}));
      auto messages = pack.GetEntryByName("DATA\\SHARE\\MESSAGEDATA.DAT");
      ASSERT_TRUE(messages);
      EXPECT_EQ(messages->Position(), 0);
      EXPECT_EQ(messages->Bytes(), text);
      EXPECT_EQ(pack.GetEntry(1)->Bytes(), picture);
      auto empty = pack.GetEntry(2);
      ASSERT_TRUE(empty);
      EXPECT_EQ(empty->Size(), 0);
      // An empty compressed entry still stores 18 bytes; an empty stored one stores none.
      EXPECT_EQ(pack.Entry(2).storedSize, compress ? 18u : 0u);
      EXPECT_EQ(pack.Entry(0).compressed != 0, compress);
      EXPECT_EQ(pack.Entry(0).scrambled != 0, scramble);
      EXPECT_EQ(pack.IndexOf("nothing"), -1);
      EXPECT_EQ(pack.GetEntry(-1), nullptr);
      EXPECT_EQ(pack.GetEntry(3), nullptr);
      // A start equal to the end reads the whole file, just as 0, 0 does.
      TFilePack whole(Path("p.pack"), PackOpen::Read, 9, 9);  // start = end: the whole file
      EXPECT_EQ(whole.GetEntry(1)->Bytes(), picture);
    }
  }
}

// Both names lower-case to "a.txt"; both are listed, and lookup by name gives the later one,
// number 1.
TEST_F(FilePackTest, SameNameTwiceListsBothAndFindsTheLater) {
  WritePack("p.pack", {{"a.txt", Bytes{'1'}}, {"A.TXT", Bytes{'2'}}}, true, true);
  TFilePack pack(Path("p.pack"), PackOpen::Read, 0, 0);
  EXPECT_EQ(pack.GetNames(), (std::vector<std::string>{"a.txt", "a.txt"}));
  EXPECT_EQ(pack.IndexOf("a.txt"), 1);
  EXPECT_EQ(pack.GetEntryByName("a.txt")->Bytes(), Bytes{'2'});
}

TEST_F(FilePackTest, EmptyPackStillHasIndexAndHeader) {
  WritePack("p.pack", {}, true, true);
  TFilePack pack(Path("p.pack"), PackOpen::Read, 0, 0);
  EXPECT_FALSE(pack.OpenFailed);
  EXPECT_EQ(pack.EntryCount(), 0);
  EXPECT_TRUE(pack.IndexLoaded());
  const Bytes file = ReadFile("p.pack");
  // D = 0: with no payload, the directory starts at the region's first byte.
  EXPECT_EQ(GetU64(&file[file.size() - 8]), 0u);  // D = 0
}

// 5000 program bytes, then a pack written from offset 5000; read with the region 5000..end it
// opens, and its entries are found in any case.
TEST_F(FilePackTest, RegionInsideAHostFile) {
  const Bytes program = testdata::Binary(5000, 9);
  WriteFile("Installer.exe", program);
  WritePack("Installer.exe", {{"x", Bytes{'x', 'y'}}}, true, true, 5000);
  Bytes file = ReadFile("Installer.exe");
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 5000), program);
  const std::int64_t end = static_cast<std::int64_t>(file.size());
  TFilePack pack(Path("Installer.exe"), PackOpen::Read, 5000, end);
  ASSERT_FALSE(pack.OpenFailed);
  EXPECT_EQ(pack.GetEntryByName("X")->Bytes(), (Bytes{'x', 'y'}));

  // Read as a whole file, the directory offset lands in the program bytes: no pack.
  EXPECT_TRUE(TFilePack(Path("Installer.exe"), PackOpen::Read, 0, 0).OpenFailed);
}

TEST_F(FilePackTest, WriterReplacesOrAppends) {
  WriteFile("f.bin", Bytes(3000, 7));
  // With start 0 the old 3000 bytes are dropped and the pack's payload begins the file.
  WritePack("f.bin", {{"a", Bytes{'a'}}}, false, false, 0);  // start 0 empties the file
  const Bytes replaced = ReadFile("f.bin");
  EXPECT_EQ(replaced[0], 'a');

  WriteFile("g.bin", Bytes(3000, 7));
  // With start 3000 the old bytes stay and the pack follows them, so the file is 3000 bytes longer
  // than the replaced one.
  WritePack("g.bin", {{"a", Bytes{'a'}}}, false, false, 3000);
  const Bytes appended = ReadFile("g.bin");
  EXPECT_EQ(appended.size(), replaced.size() + 3000);
  EXPECT_EQ(appended[2999], 7);
  EXPECT_EQ(appended[3000], 'a');

  // A longer old file is cut after the new pack, so the trailer appended next sits right behind it.
  WriteFile("h.bin", Bytes(9000, 7));
  WritePack("h.bin", {{"a", Bytes{'a'}}}, false, false, 3000);
  EXPECT_EQ(ReadFile("h.bin").size(), appended.size());
}

// Bytes that hold no pack give OpenFailed and an empty pack rather than an error; only a missing
// file throws EFileError.
TEST_F(FilePackTest, NotAPackOpensEmpty) {
  WriteFile("program.exe", testdata::Binary(4000, 1));
  TFilePack pack(Path("program.exe"), PackOpen::Read, 0, 0);
  EXPECT_TRUE(pack.OpenFailed);
  EXPECT_EQ(pack.EntryCount(), 0);
  EXPECT_EQ(pack.IndexOf("data\\share\\messagedata.dat"), -1);
  EXPECT_EQ(pack.GetEntryByName("data\\share\\messagedata.dat"), nullptr);

  WriteFile("tiny", Bytes{1, 2, 3});
  EXPECT_TRUE(TFilePack(Path("tiny"), PackOpen::Read, 0, 0).OpenFailed);
  EXPECT_THROW(TFilePack(Path("missing"), PackOpen::Read, 0, 0), EFileError);
}

// Rewrites bytes of a pack file and reopens it.
class DamagedPackTest : public FilePackTest {
 protected:
  void SetUp() override {
    FilePackTest::SetUp();
    // Two compressed, scrambled entries of 2000 and 3000 text bytes, whose names are both 5 bytes
    // long.
    WritePack("p.pack", {{"a.txt", testdata::Text(2000, 4)}, {"b.txt", testdata::Text(3000, 5)}}, true, true);
    file_ = ReadFile("p.pack");
  }
  Bytes file_;
};

TEST_F(DamagedPackTest, MarkerIsCaseSensitiveButSignatureIsNot) {
  Bytes lower = file_;
  // Writes the signature in lower case over the tail's first 14 bytes; the pack still opens.
  std::memcpy(&lower[lower.size() - 28], "filepackver3.0", 14);
  WriteFile("lower.pack", lower);
  EXPECT_FALSE(TFilePack(Path("lower.pack"), PackOpen::Read, 0, 0).OpenFailed);

  Bytes marker = file_;
  // Flipping bit 0x20 of the marker's first byte fails the open, whereas the signature's case did
  // not matter.
  marker[marker.size() - 1088] ^= 0x20;
  WriteFile("marker.pack", marker);
  EXPECT_TRUE(TFilePack(Path("marker.pack"), PackOpen::Read, 0, 0).OpenFailed);
}

TEST_F(DamagedPackTest, DamagedEntryReadsAsNoneAndTellsTheHooks) {
  Bytes damaged = file_;
  // Byte 10 lies inside a.txt's stored bytes, which start at offset 0.
  damaged[10] ^= 0xFF;  // inside the first payload
  WriteFile("d.pack", damaged);
  TFilePack pack(Path("d.pack"), PackOpen::Read, 0, 0);
  std::vector<std::string> told;
  // ChecksumErrorProc is given a lambda that captures nothing, so it reaches the test's vector
  // through this static pointer.
  static std::vector<std::string>* procTold = nullptr;
  std::vector<std::string> toldProc;
  procTold = &toldProc;
  pack.OnChecksumError = [&](const std::string& name) { told.push_back(name); };
  pack.ChecksumErrorProc = [](const std::string& name) { procTold->push_back(name); };
  EXPECT_EQ(pack.GetEntry(0), nullptr);
  EXPECT_EQ(told, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(toldProc, std::vector<std::string>{"a.txt"});
  // Both hooks got the name once, and CheckStored reports the same damage; b.txt still reads.
  EXPECT_EQ(pack.CheckStored(0), StoredState::Damaged);
  EXPECT_TRUE(pack.GetEntry(1));
}

TEST_F(DamagedPackTest, DamagedIndexStillListsTheDirectory) {
  Bytes damaged = file_;
  const std::uint32_t h = GetU32(&damaged[damaged.size() - 1088 + 32]);
  // The index starts H bytes before the header block, so this overwrites its first byte.
  damaged[damaged.size() - 1088 - h] = 'X';  // the index signature
  WriteFile("d.pack", damaged);
  TFilePack pack(Path("d.pack"), PackOpen::Read, 0, 0);
  EXPECT_FALSE(pack.OpenFailed);
  EXPECT_FALSE(pack.IndexLoaded());
  // The directory is still read, so both entries count and GetEntry by number works, yet IndexOf
  // finds nothing once the index is refused.
  EXPECT_EQ(pack.EntryCount(), 2);
  EXPECT_EQ(pack.IndexOf("a.txt"), -1);
  EXPECT_TRUE(pack.GetEntry(0));
}

TEST_F(DamagedPackTest, DirectoryThatDoesNotFitFailsTheOpen) {
  // A directory offset beyond the file, or all ones, fails the open instead of being read.
  for (const std::uint64_t d : {std::uint64_t{0x7FFFFFFFFFFFull}, ~std::uint64_t{0}}) {
    Bytes damaged = file_;
    PutU64(&damaged[damaged.size() - 8], d);
    WriteFile("d.pack", damaged);
    EXPECT_TRUE(TFilePack(Path("d.pack"), PackOpen::Read, 0, 0).OpenFailed) << d;
  }
  Bytes count = file_;
  // The count sits 12 bytes from the end, just before D; a million entries cannot fit in this
  // file.
  PutU32(&count[count.size() - 12], 1000000);
  WriteFile("c.pack", count);
  EXPECT_TRUE(TFilePack(Path("c.pack"), PackOpen::Read, 0, 0).OpenFailed);
}

TEST_F(DamagedPackTest, EntryOutsideTheRegionIsDamaged) {
  TFilePack original(Path("p.pack"), PackOpen::Read, 0, 0);
  const std::uint32_t h = GetU32(&file_[file_.size() - 1088 + 32]);
  // Two directory items of 2 + 5 + 28 bytes each (length, name, record) end where the index
  // begins, so the first one starts 70 bytes before it.
  const std::size_t directory = file_.size() - 1088 - h - (2 + 5 + 28) * 2;
  Bytes damaged = file_;
  PutU32(&damaged[directory + 2 + 5 + 8], 0xFFFFFFF0u);  // stored size of the first entry
  WriteFile("d.pack", damaged);
  TFilePack pack(Path("d.pack"), PackOpen::Read, 0, 0);
  ASSERT_FALSE(pack.OpenFailed);
  // A stored size past the region's end makes the entry Outside and unreadable, while the open
  // still succeeds.
  EXPECT_EQ(pack.CheckStored(0), StoredState::Outside);
  EXPECT_EQ(pack.GetEntry(0), nullptr);
}

TEST_F(DamagedPackTest, APayloadSizeOtherThanTheStreamDeclaresReadsAsNone) {
  const std::uint32_t h = GetU32(&file_[file_.size() - 1088 + 32]);
  const std::size_t directory = file_.size() - 1088 - h - (2 + 5 + 28) * 2;
  // The compressed stream of a.txt declares 2000 bytes; the directory says otherwise.
  for (const std::uint32_t size : {0u, 1999u, 2001u, 0x1FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    Bytes damaged = file_;
    // The payload size sits 12 bytes into the record, 4 after the stored size.
    PutU32(&damaged[directory + 2 + 5 + 12], size);
    WriteFile("d.pack", damaged);
    TFilePack pack(Path("d.pack"), PackOpen::Read, 0, 0);
    ASSERT_FALSE(pack.OpenFailed);
    EXPECT_EQ(pack.GetEntry(0), nullptr);
    // Only the edited entry is refused; b.txt still reads in full.
    EXPECT_EQ(pack.GetEntry(1)->Bytes(), testdata::Text(3000, 5));
  }
  TFilePack intact(Path("p.pack"), PackOpen::Read, 0, 0);
  EXPECT_EQ(intact.GetEntry(0)->Bytes(), testdata::Text(2000, 4));
}

TEST_F(FilePackTest, Version10And20AreRead) {
  // Version 1.0: payload, directory with FixedNameKey names, bare tail.
  Bytes v1 = {'o', 'l', 'd'};
  const std::string name = ScrambleName("old.txt", false, kFixedNameKey);
  v1.push_back(static_cast<std::uint8_t>(name.size()));
  v1.push_back(0);
  v1.insert(v1.end(), name.begin(), name.end());
  Bytes record(28);
  TFilePackEntry entry;
  entry.storedSize = entry.payloadSize = 3;
  EncodeEntry(entry, record.data());
  v1.insert(v1.end(), record.begin(), record.end());
  Bytes tail(28, 0);
  std::memcpy(tail.data(), kPackSignature10, 14);
  // Count 1 at tail offset 16 and D = 3 at offset 20: the directory follows the 3 payload bytes.
  PutU32(&tail[16], 1);
  PutU64(&tail[20], 3);
  v1.insert(v1.end(), tail.begin(), tail.end());
  WriteFile("v1.pack", v1);
  TFilePack pack1(Path("v1.pack"), PackOpen::Read, 0, 0);
  ASSERT_FALSE(pack1.OpenFailed);
  EXPECT_EQ(pack1.Version(), 10u);
  EXPECT_FALSE(pack1.HasIndex());
  // With no index, IndexOf scans the names and matches in any case.
  EXPECT_EQ(pack1.IndexOf("OLD.TXT"), 0);  // found by scanning the names
  EXPECT_EQ(pack1.GetEntry(0)->Bytes(), (Bytes{'o', 'l', 'd'}));

  // Version 2.0: as 3.0, with key 0 for payload and marker and FixedNameKey for names. Made from
  // a 3.0 pack written with scrambling off, by rewriting names, marker and signature.
  WritePack("v2.pack", {{"two.txt", Bytes{'2', '2'}}}, false, false);
  Bytes v2 = ReadFile("v2.pack");
  TFilePack v3(Path("v2.pack"), PackOpen::Read, 0, 0);
  const std::string fixedName = ScrambleName("two.txt", false, kFixedNameKey);
  // The payload "22" is 2 bytes and the name's length 2 more, so the name starts at offset 4.
  std::memcpy(&v2[2 + 2], fixedName.data(), fixedName.size());
  std::uint8_t* block = &v2[v2.size() - 1088];
  std::memcpy(block, kPackMarker, 32);
  // In 2.0 the marker is scrambled with key 0, whatever the salt holds.
  ScrambleBlock(block, 32, false, 0);
  std::memset(block + 36, 0xAA, 256);  // the salt means nothing in 2.0
  std::memcpy(block + 1060, kPackSignature20, 14);
  WriteFile("v2.pack", v2);
  TFilePack pack2(Path("v2.pack"), PackOpen::Read, 0, 0);
  ASSERT_FALSE(pack2.OpenFailed);
  EXPECT_EQ(pack2.Version(), 20u);
  EXPECT_EQ(pack2.HeaderKey(), 0u);
  EXPECT_EQ(pack2.GetEntryByName("two.txt")->Bytes(), (Bytes{'2', '2'}));
}

// Read keeps no file open between reads; ReadKeptOpen holds it so others may read it but neither
// open it for writing nor remove it.
TEST_F(FilePackTest, ReaderLetsOthersReadButNotWriteOnlyWhileOpen) {
  WritePack("p.pack", {{"a", Bytes{'a'}}}, false, false);
  {
    TFilePack closedBetweenReads(Path("p.pack"), PackOpen::Read, 0, 0);
    ASSERT_TRUE(closedBetweenReads.GetEntry(0));
    // Nothing is held open: another program may replace the file.
    EXPECT_NO_THROW(Platform().OpenFile(Path("p.pack"), FileMode::OpenReadWrite, FileShare::DenyNone));
    EXPECT_TRUE(Platform().RemoveFile(Path("p.pack")));
    // Out-of-range numbers are answered without opening the (now missing) file.
    EXPECT_EQ(closedBetweenReads.GetEntry(-1), nullptr);
    EXPECT_EQ(closedBetweenReads.GetEntry(1), nullptr);
    // Entry 0 is in range, so the reader opens the file again, which is gone, and the file error
    // comes through.
    EXPECT_THROW(closedBetweenReads.GetEntry(0), EFileError);
  }
  WritePack("p.pack", {{"a", Bytes{'a'}}}, false, false);
  TFilePack heldOpen(Path("p.pack"), PackOpen::ReadKeptOpen, 0, 0);
  EXPECT_NO_THROW(Platform().OpenFile(Path("p.pack"), FileMode::OpenRead, FileShare::DenyNone));
  EXPECT_THROW(Platform().OpenFile(Path("p.pack"), FileMode::OpenReadWrite, FileShare::DenyNone), EFileError);
  EXPECT_FALSE(Platform().RemoveFile(Path("p.pack")));
}

TEST_F(FilePackTest, AddOnAReaderDoesNothing) {
  WritePack("p.pack", {{"a", Bytes{'a'}}}, false, false);
  TFilePack reader(Path("p.pack"), PackOpen::ReadKeptOpen, 0, 0);
  TMemoryStream source(Bytes{'b'});
  // Add on a pack opened for reading adds nothing and returns 0, and Save then reports failure.
  EXPECT_EQ(reader.Add("b", source, false, false), 0);
  EXPECT_EQ(reader.EntryCount(), 1);
  EXPECT_FALSE(reader.Save());
}

}  // namespace
