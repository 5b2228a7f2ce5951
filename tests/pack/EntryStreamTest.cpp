// Pack entries read as streams: the block-by-block expander gives the bytes and the verdicts of
// the whole-stream one, however the stream is handed in, while holding one block's worth; entry
// streams read every kind of entry and throw on damage, checksums included above 16 MiB.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pack/EntryStream.h"
#include "pack/PackFormat.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "tests/pack/CraftedStreams.h"
#include "tests/pack/TestStreams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace packformat;

// Expands data handed in chunk bytes at a time; false when refused. Checks the bounds of every
// step on the way.
bool ExpandInChunks(const Bytes& data, std::size_t chunk, Bytes& out) {
  // Told the whole stream's length up front, the expander can tell a stream that stops short from
  // one whose bytes are still coming; given counts the bytes handed in so far.
  TStreamExpander expander(data.size());
  std::size_t given = 0;
  out.clear();
  for (;;) {
    // A Block's bytes are appended at once, before Next is called again, so the copy never depends
    // on the expander keeping them past the next step.
    switch (expander.Next()) {
      case TStreamExpander::Step::Block:
        // No block given out exceeds kBlockSize, whatever size the stream declares or the chunks
        // come in.
        EXPECT_LE(expander.Size(), static_cast<std::size_t>(kBlockSize));
        out.insert(out.end(), expander.Data(), expander.Data() + expander.Size());
        break;
      case TStreamExpander::Step::NeedInput: {
        EXPECT_LT(given, data.size()) << "input asked for past the stream's end";
        // Input asked for after every byte was given counts as a refusal, so an expander that
        // wrongly waits for more ends the loop instead of spinning.
        if (given == data.size()) return false;
        // The last chunk may be shorter: 100 bytes in chunks of 13 go in as seven of 13 and one of
        // 9.
        const std::size_t n = std::min(chunk, data.size() - given);
        expander.Put(data.data() + given, n);
        given += n;
        break;
      }
      case TStreamExpander::Step::End:
        // End and Refused are final: asking again must give the same verdict, not a further block
        // or a request for input.
        EXPECT_EQ(expander.Next(), TStreamExpander::Step::End);
        return true;
      case TStreamExpander::Step::Refused:
        EXPECT_EQ(expander.Next(), TStreamExpander::Step::Refused);
        return false;
    }
    // Input beyond one block's leftover and one chunk, or output beyond one block, is never held.
    EXPECT_LE(expander.HeldBytes(), 2 * (TStreamExpander::kLargestBlockInput + chunk) + kBlockSize + 16);
  }
}

// Packs a byte vector with the whole-buffer compressor, giving the current stream form with its
// 12-byte header.
Bytes Compressed(const Bytes& plain) { return CompressBytes(plain.data(), plain.size()); }

// Each case is expanded whole by ExpandBytes, whose verdict is the expected one; then it is
// streamed in chunks of 1, 13, 4096 and 1 MiB, and the streamed bytes must equal the whole ones
// wherever the stream is accepted.
TEST(StreamExpander, GivesTheBytesAndVerdictsOfTheWholeStreamExpander) {
  const Bytes text = Compressed(testdata::Text(100000, 1));
  struct Case {
    const char* what;
    Bytes stream;
  };
  // NestedStream(13) declares 2^13 = 8192 bytes and NestedStream(14) declares 16384, each from one
  // packed byte; the last two cases end inside the header.
  std::vector<Case> cases = {
      {"empty", Compressed({})},
      {"short text", Compressed(testdata::Text(300, 2))},
      {"text", text},
      {"program", Compressed(testdata::Binary(150000, 3))},
      {"noise", Compressed(testdata::Noise(40000, 256, 4))},
      {"full pair table", Compressed(testdata::TableFillingNoise())},
      {"one packed byte for a whole block", crafted::NestedStream(13)},
      {"one packed byte for more than a block", crafted::NestedStream(14)},
      {"header cut short", Bytes{0x31, 0x50, 0x43}},
      {"magic without the rest of the header", Bytes(text.begin(), text.begin() + 8)},
  };
  // Each edited case starts from a fresh copy of the 100000-byte text stream and changes one
  // thing.
  const auto edited = [&](const char* what, const std::function<void(Bytes&)>& edit) {
    Bytes stream = text;
    edit(stream);
    cases.push_back({what, stream});
  };
  edited("last byte cut", [](Bytes& s) { s.pop_back(); });
  // Keeps the header and only three bytes of the first block.
  edited("a block cut in its table", [](Bytes& s) { s.resize(kCompressedHeaderSize + 3); });
  edited("declared one byte more", [](Bytes& s) { PutU32(s.data() + 8, GetU32(s.data() + 8) + 1); });
  edited("declared one byte less", [](Bytes& s) { PutU32(s.data() + 8, GetU32(s.data() + 8) - 1); });
  // A declared size far above what these blocks expand to, so the blocks run out before the size
  // is reached.
  edited("declared more than the stream can give", [](Bytes& s) { PutU32(s.data() + 8, 0x1FFFFFFFu); });
  edited("a stray byte after the last block", [](Bytes& s) { s.push_back(0); });
  // LiteralBlock({}) adds a block that writes no bytes.
  edited("an empty block after the last", [](Bytes& s) { crafted::Append(s, crafted::LiteralBlock({})); });
  // One more literal byte, beyond the size the header declares.
  edited("a block that writes past the declared size", [](Bytes& s) { crafted::Append(s, crafted::LiteralBlock({'x'})); });
  edited("a damaged byte in the packed bytes", [](Bytes& s) { s[s.size() / 2] ^= 0x5A; });
  // The older form: the size first, 32-bit data counts.
  Bytes older(4);
  // The size 3 comes first, then a block whose count takes four bytes (3, 0, 0, 0) where
  // LiteralBlock writes two.
  PutU32(older.data(), 3);
  crafted::Append(older, {0xFE, 0x7F, 0xFE, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'});
  cases.push_back({"older form", older});

  for (const Case& test : cases) {
    Bytes whole;
    const bool accepted = ExpandBytes(test.stream.data(), test.stream.size(), whole);
    // 1 MiB is larger than most of these streams, so it hands the whole stream in with one Put.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{13}, std::size_t{4096}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(test.what) + ", chunks of " + std::to_string(chunk));
      Bytes streamed;
      EXPECT_EQ(ExpandInChunks(test.stream, chunk, streamed), accepted);
      if (accepted) {
        EXPECT_EQ(streamed, whole);
      }
    }
  }
}

// The expected size is given at construction and checked once the header has arrived, before any
// block is expanded; 0 is refused like any other mismatch.
TEST(StreamExpander, RefusesAnotherSizeThanExpectedBeforeExpanding) {
  const Bytes stream = Compressed(testdata::Text(5000, 7));
  for (const std::uint32_t expected : {4999u, 5001u, 0u}) {
    TStreamExpander expander(stream.size(), &expected);
    expander.Put(stream.data(), kCompressedHeaderSize);
    EXPECT_EQ(expander.Next(), TStreamExpander::Step::Refused) << expected;
  }
  const std::uint32_t right = 5000;
  TStreamExpander expander(stream.size(), &right);
  expander.Put(stream.data(), kCompressedHeaderSize);
  EXPECT_EQ(expander.Next(), TStreamExpander::Step::NeedInput);
  // The header already went in, so the whole stream again would exceed the length given at
  // construction; Put throws instead of taking it.
  EXPECT_THROW(expander.Put(stream.data(), stream.size()), std::logic_error) << "more than the stream holds";
}

// Reads chunk bytes at a time until a read returns 0, and returns the total gathered.
std::size_t ReadAll(TStream& stream, std::size_t chunk, Bytes& out) {
  out.clear();
  Bytes buffer(chunk);
  for (;;) {
    const std::size_t n = stream.Read(buffer.data(), buffer.size());
    if (n == 0) return out.size();
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

class EntryStreamTest : public TempFolderTest {
 protected:
  struct Entry {
    std::string name;
    Bytes content;
    bool compress, scramble;
  };
  // Writes each entry with its own compress and scramble choice; the pack counts only if Save
  // succeeds.
  void WritePack(const std::string& file, const std::vector<Entry>& entries) {
    TFilePack pack(Path(file), PackOpen::Write, 0, 0);
    for (const Entry& entry : entries) {
      TMemoryStream source(entry.content);
      pack.Add(entry.name, source, entry.compress, entry.scramble);
    }
    ASSERT_TRUE(pack.Save());
  }
  // Every kind of entry, with sizes that end inside a scrambler group and cross many windows.
  std::vector<Entry> Entries() {
    // Sizes are odd, so each entry ends partway, and the compressed ones expand to many 4096-byte
    // steps.
    return {
        {"text.z", testdata::Text(300001, 1), true, false},
        {"text.zs", testdata::Text(300003, 2), true, true},
        {"program", testdata::Binary(70001, 3), false, false},
        {"program.s", testdata::Binary(70005, 4), false, true},
        {"empty.z", {}, true, true},
        {"empty", {}, false, false},
    };
  }
};

// Every entry is read three ways and must agree: streamed from its start, whole through GetEntry,
// and streamed again after a Seek to its middle.
TEST_F(EntryStreamTest, ReadsEveryKindOfEntryAsGetEntryDoes) {
  const auto entries = Entries();
  WritePack("p.pack", entries);
  // Read closes the file between reads, ReadKeptOpen keeps it open; both must give the same bytes.
  for (const PackOpen open : {PackOpen::Read, PackOpen::ReadKeptOpen}) {
    TFilePack pack(Path("p.pack"), open, 0, 0);
    ASSERT_FALSE(pack.OpenFailed);
    for (int i = 0; i < pack.EntryCount(); ++i) {
      SCOPED_TRACE(entries[static_cast<std::size_t>(i)].name);
      const Bytes& content = entries[static_cast<std::size_t>(i)].content;
      auto stream = pack.OpenEntryStream(i, 4096);
      ASSERT_TRUE(stream);
      // The size is known before any byte is read, and it is the payload size even for compressed
      // entries.
      EXPECT_EQ(stream->Size(), static_cast<std::int64_t>(content.size()));
      Bytes read;
      ReadAll(*stream, 1000, read);
      EXPECT_EQ(read, content);
      EXPECT_EQ(pack.GetEntry(i)->Bytes(), content);
      // Back to the middle (the entry is decoded again from its start), then the rest.
      const std::int64_t middle = static_cast<std::int64_t>(content.size() / 2);
      // For text.z the middle is 300001 / 2 = 150000.
      stream->Seek(middle);
      EXPECT_EQ(stream->Position(), middle);
      ReadAll(*stream, 777, read);
      EXPECT_EQ(read, Bytes(content.begin() + middle, content.end()));
      EXPECT_THROW(stream->Write("x", 1), EStreamError);
    }
    // Numbers outside 0..EntryCount-1 give nullptr rather than throwing.
    EXPECT_EQ(pack.OpenEntryStream(pack.EntryCount()), nullptr);
    EXPECT_EQ(pack.OpenEntryStream(-1), nullptr);
  }
}

// Each case damages one copy of the pack, either in its bytes or in one directory record; opening
// must still succeed, and reading the chosen entry as a stream must throw EPackEntryDamaged.
TEST_F(EntryStreamTest, DamageThrowsWhereverItIsMet) {
  WritePack("p.pack", Entries());
  // Kept intact so that every case starts from the same bytes.
  const Bytes original = ReadFile("p.pack");
  std::vector<TFilePackEntry> records;
  {
    TFilePack pack(Path("p.pack"), PackOpen::Read, 0, 0);
    // The records of the intact pack give the offsets the byte edits aim at.
    for (int i = 0; i < pack.EntryCount(); ++i) records.push_back(pack.Entry(i));
  }
  // Returns the file offset halfway through entry i's stored bytes, so the flipped byte lies
  // inside that entry's data.
  const auto middleOf = [&](int i) {
    return static_cast<std::size_t>(records[static_cast<std::size_t>(i)].dataOffset + records[static_cast<std::size_t>(i)].storedSize / 2);
  };
  struct Case {
    const char* what;
    int entry;
    std::function<void(Bytes&)> bytes;                // edits the file's bytes
    std::function<void(int, TFilePackEntry&)> record;  // or a directory record
    bool wholeRefuses = true;                          // GetEntry refuses it too
  };
  // Entry 2 with a payload size 8 larger is still returned by GetEntry (wholeRefuses false), but
  // the stream must throw; entries 4 and 5 are the two empty ones.
  const Case cases[] = {
      {"a compressed entry's byte", 0, [&](Bytes& b) { b[middleOf(0)] ^= 0x10; }, nullptr},
      {"a compressed, scrambled entry's byte", 1, [&](Bytes& b) { b[middleOf(1)] ^= 0x01; }, nullptr},
      {"a stored entry's byte", 2, [&](Bytes& b) { b[middleOf(2)] ^= 0x80; }, nullptr},
      {"a stored, scrambled entry's byte", 3, [&](Bytes& b) { b[middleOf(3)] ^= 0x02; }, nullptr},
      {"another payload size than the stream declares", 0, nullptr,
       [](int i, TFilePackEntry& e) { if (i == 0) e.payloadSize -= 1; }},
      {"a stored entry of another size than its stored bytes", 2, nullptr,
       [](int i, TFilePackEntry& e) { if (i == 2) e.payloadSize += 8; }, false},
      {"stored bytes outside the region", 1, nullptr,
       [](int i, TFilePackEntry& e) { if (i == 1) e.dataOffset = 0x7FFFFFFF; }},
      {"a checksum that differs", 4, nullptr, [](int i, TFilePackEntry& e) { if (i == 4) e.checksum ^= 1; }},
      {"an empty stored entry's checksum", 5, nullptr, [](int i, TFilePackEntry& e) { if (i == 5) e.checksum = 7; }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Bytes damaged = original;
    if (test.bytes) test.bytes(damaged);
    WriteFile("d.pack", damaged);
    // Directory edits are made in place on the written file, after any byte edits.
    if (test.record) crafted::EditDirectory(Path("d.pack"), test.record);
    TFilePack pack(Path("d.pack"), PackOpen::Read, 0, 0);
    ASSERT_FALSE(pack.OpenFailed);
    // The throw may come from the open or from any read, wherever the damage is first met.
    EXPECT_THROW(
        {
          auto stream = pack.OpenEntryStream(test.entry, 4096);
          Bytes read;
          ReadAll(*stream, 5000, read);
        },
        EPackEntryDamaged);
    if (test.wholeRefuses) {
      EXPECT_EQ(pack.GetEntry(test.entry), nullptr) << "the whole-entry reader refuses it too";
    }
  }
}

TEST_F(EntryStreamTest, AHostCutShortAfterTheOpenIsDamage) {
  WritePack("p.pack", Entries());
  // The pack reads from a memory stream that the test can shrink after the open.
  const auto host = std::make_shared<TMemoryStream>(ReadFile("p.pack"));
  TFilePack pack(host, 0, host->Size());
  ASSERT_FALSE(pack.OpenFailed);
  auto stream = pack.OpenEntryStream(0, 4096);
  // Cut halfway through entry 0's stored bytes: the open saw the full host, so the shorter host
  // must read as damage, not as an early end.
  host->SetSize(pack.Entry(0).dataOffset + pack.Entry(0).storedSize / 2);
  Bytes read;
  EXPECT_THROW(ReadAll(*stream, 5000, read), EPackEntryDamaged);
}

// The file error comes through as it is when the read has nothing yet (else the read ends short
// with what it has), and later reads go on from where the stream was, with the right bytes.
TEST_F(EntryStreamTest, AFileErrorLosesNoBytes) {
  const auto entries = Entries();
  WritePack("p.pack", entries);
  // The pack reads through a flaky wrapper around the file's bytes held in memory.
  const auto host = std::make_shared<TFlakyStream>(std::make_shared<TMemoryStream>(ReadFile("p.pack")));
  TFilePack pack(host, 0, host->Size());
  ASSERT_FALSE(pack.OpenFailed);
  for (const int entry : {0, 1, 2, 3}) {
    // The first read of the host, and one after a few windows.
    for (const int failAt : {0, 5}) {
      SCOPED_TRACE(entries[static_cast<std::size_t>(entry)].name + ", read " + std::to_string(failAt) + " fails");
      auto stream = pack.OpenEntryStream(entry, 4096);
      // The count of host reads restarts for each stream, so failAt places the failure relative to
      // this stream's own reads.
      host->reads = 0;
      host->failAt = failAt;
      Bytes read, buffer(3000);
      int thrown = 0;
      for (;;) {
        std::size_t n = 0;
        try {
          // An EFileError is counted and the loop reads on, so that the next reads must carry on
          // from where the stream was.
          n = stream->Read(buffer.data(), buffer.size());
        } catch (const EFileError&) {
          ++thrown;
          continue;
        }
        if (n == 0) break;
        read.insert(read.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
      }
      // More host reads than failAt + 1 shows the failing read was reached and reading went past
      // it.
      EXPECT_GT(host->reads, failAt + 1) << "the failure was met and read past";
      // With failAt 0 the first Read has no bytes yet, so the error must come through exactly
      // once; with 5 this check holds as it is, and only the line below bounds it.
      EXPECT_EQ(thrown, failAt == 0 ? 1 : thrown) << "the first read has nothing yet";
      EXPECT_LE(thrown, 1);
      // The bytes gathered across the error equal the content exactly: none lost, none repeated.
      EXPECT_EQ(read, entries[static_cast<std::size_t>(entry)].content);
    }
  }
}

// A single stored entry just above kChecksumLimit, damaged past that limit.
TEST_F(EntryStreamTest, ChecksumsAreVerifiedAbove16MiB) {
  // GetEntry leaves the checksums of large entries unchecked; a stream reads every stored byte and
  // so checks them all.
  Bytes large(kChecksumLimit + 4096);
  // Bytes vary with their position, so one flipped byte cannot leave the content unchanged.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  WritePack("large.pack", {{"large", large, false, false}});
  Bytes damaged = ReadFile("large.pack");
  // The only entry is stored as is and its bytes start at file offset 0, so this flips content
  // byte kChecksumLimit + 100.
  damaged[kChecksumLimit + 100] ^= 0x40;
  WriteFile("large.pack", damaged);
  TFilePack pack(Path("large.pack"), PackOpen::Read, 0, 0);
  // Neither CheckStored nor GetEntry notices the damage; only the stream, which reads every stored
  // byte, does.
  EXPECT_EQ(pack.CheckStored(0), StoredState::Unchecked);
  ASSERT_TRUE(pack.GetEntry(0));
  auto stream = pack.OpenEntryStream(0);
  Bytes read;
  EXPECT_THROW(ReadAll(*stream, 1 << 20, read), EPackEntryDamaged);
}

}  // namespace
