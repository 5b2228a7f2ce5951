// Packing on several threads writes the bytes of packing one entry at a time: whatever runs the
// compression jobs, in whatever order, and however the input is cut into windows and jobs. The
// stored payloads are also checked against the literal transcription of the compressor.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/Jobs.h"
#include "pack/PackFormat.h"
#include "pack/PieceCompress.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "pack/uScramble.h"
#include "platform/Workers.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "tests/reference/ReferenceCompressor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Entries that cross every bound: empty, shorter than a block, blocks cut by the 200th distinct
// value, many blocks, larger than the small window below, and several tiny ones that share jobs.
std::vector<std::pair<std::string, Bytes>> Entries() {
  std::vector<std::pair<std::string, Bytes>> entries = {
      {"Data\\Empty.txt", {}},
      {"Data\\Short.txt", testdata::Text(300, 1)},
      {"Data\\Noise.bin", testdata::Noise(40000, 256, 2)},
      {"Data\\Program.dll", testdata::Binary(150000, 3)},
      {"Data\\Install\\Top.bmp", testdata::Picture(120, 90, 4)},
      {"Data\\Large.txt", testdata::Text(300000, 5)},
      {"Data\\Full.bin", testdata::TableFillingNoise()},
  };
  for (int i = 0; i < 20; ++i) entries.push_back({"Data\\Tiny\\" + std::to_string(i) + ".ini", testdata::Text(40 + i * 7, 10 + i)});
  return entries;
}

// Runs the jobs one at a time from the last to the first: a writer that depended on the order in
// which jobs end would write other bytes.
void RunJobsBackwards(int count, const std::function<void(int)>& job) {
  for (int i = count - 1; i >= 0; --i) job(i);
}

class ParallelPackTest : public TempFolderTest {
 protected:
  Bytes Pack(const std::string& file, bool compress, bool scramble, const JobRunner& runner, std::size_t window,
             std::size_t job, bool oneByOne) {
    const auto entries = Entries();
    {
      TFilePack pack(Path(file), PackOpen::Write, 0, 0);
      pack.SetSalt(salt_);
      pack.SetJobRunner(runner);
      pack.SetWorkSizes(window, job);
      if (oneByOne) {
        for (const auto& [name, content] : entries) {
          TMemoryStream source(content);
          pack.Add(name, source, compress, scramble);
        }
      } else {
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry.first);
        std::vector<std::size_t> reported;
        pack.AddFiles(
            names, [&](std::size_t i) { return std::make_unique<TMemoryStream>(entries[i].second); }, compress,
            scramble, [&](std::size_t i, std::int64_t size) {
              EXPECT_EQ(size, static_cast<std::int64_t>(entries[i].second.size()));
              reported.push_back(i);
            });
        std::vector<std::size_t> inOrder(entries.size());
        for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
        EXPECT_EQ(reported, inOrder) << "every entry is told once, in order";
      }
      EXPECT_TRUE(pack.Save());
    }
    return ReadFile(file);
  }

  std::uint8_t salt_[256];
  void SetUp() override {
    TempFolderTest::SetUp();
    std::mt19937 random(11);
    for (std::uint8_t& b : salt_) b = static_cast<std::uint8_t>(random() % 255);
  }
};

TEST_F(ParallelPackTest, EveryRunnerAndWorkSizeWritesTheSameBytes) {
  const JobRunner threads = [](int count, const std::function<void(int)>& job) { RunParallel(count, job, 4); };
  for (const bool compress : {true, false}) {
    for (const bool scramble : {true, false}) {
      SCOPED_TRACE(std::string(compress ? "compressed" : "stored") + (scramble ? ", scrambled" : ""));
      // One entry at a time on one thread with the usual sizes: the bytes every other way must give.
      const Bytes expected = Pack("one.pak", compress, scramble, RunJobsInOrder, 4u << 20, 256u << 10, true);
      EXPECT_EQ(Pack("threads.pak", compress, scramble, threads, 4u << 20, 256u << 10, false), expected);
      // Windows of 64 KiB and jobs of a few blocks: large entries go a window at a time, and the
      // tiny ones end batches early.
      EXPECT_EQ(Pack("small.pak", compress, scramble, threads, 64u << 10, 20000, false), expected);
      EXPECT_EQ(Pack("backwards.pak", compress, scramble, RunJobsBackwards, 64u << 10, 1, false), expected);
      EXPECT_EQ(Pack("added.pak", compress, scramble, threads, 64u << 10, 5000, true), expected);

      // And the stored payloads are the literal compressor's output, scrambled with the salt's key.
      TFilePack reader(Path("small.pak"), PackOpen::ReadKeptOpen, 0, 0);
      ASSERT_FALSE(reader.OpenFailed);
      const auto entries = Entries();
      ASSERT_EQ(reader.EntryCount(), static_cast<int>(entries.size()));
      for (int i = 0; i < reader.EntryCount(); ++i) {
        const TFilePackEntry& entry = reader.Entry(i);
        Bytes stored(expected.begin() + entry.dataOffset, expected.begin() + entry.dataOffset + entry.storedSize);
        if (scramble) ScrambleBlock(stored.data(), entry.storedSize, true, HeaderKeyOf(salt_));
        const Bytes& plain = entries[static_cast<std::size_t>(i)].second;
        EXPECT_EQ(stored, compress ? ReferenceCompress(plain) : plain) << entries[static_cast<std::size_t>(i)].first;
        EXPECT_EQ(reader.GetEntry(i)->Bytes(), plain);
      }
    }
  }
}

TEST(PieceCompress, PiecesJoinedAreTheWholeStream) {
  for (const Bytes& input : {testdata::Text(70000, 1), testdata::Binary(70000, 2), testdata::Noise(30000, 256, 3)}) {
    // Cut as a writer reading 10,000 bytes at a time does, carrying the unfinished block over.
    Bytes joined;
    AppendStreamHeader(static_cast<std::uint32_t>(input.size()), joined);
    std::size_t done = 0;
    while (done < input.size()) {
      const std::size_t held = std::min<std::size_t>(10000, input.size() - done);
      const bool ends = done + held == input.size();
      std::vector<TCompressPiece> pieces;
      const std::size_t covered = CutIntoPieces(input.data() + done, held, ends, 3000, pieces);
      ASSERT_TRUE(covered > 0 || ends);
      CompressPieces(pieces, 3000, RunJobsBackwards);
      for (const TCompressPiece& piece : pieces) joined.insert(joined.end(), piece.out.begin(), piece.out.end());
      done += ends ? held : covered;
    }
    EXPECT_EQ(joined, CompressBytes(input.data(), input.size()));
  }
}

// What the product's writer stores without compressing: noise of every byte value, sampled at its
// start and middle; never anything small enough to compress whole, nor bytes that shrink.
TEST(PieceCompress, LargeNoiseAndCompressedFormatsLookIncompressible) {
  const auto noise = testdata::Noise(1u << 20, 256, 21);
  const auto text = testdata::Text(1u << 20, 22);
  const auto program = testdata::Binary(1u << 20, 23);
  auto noiseThenText = testdata::Noise(512u << 10, 256, 24);
  const auto tail = testdata::Text(512u << 10, 25);
  noiseThenText.insert(noiseThenText.end(), tail.begin(), tail.end());  // the middle sample is text
  // Small files that say what they are: compressed formats by their signatures, whatever follows.
  const auto startingWith = [&text](const std::string& signature) {
    std::vector<std::uint8_t> bytes(signature.begin(), signature.end());
    bytes.insert(bytes.end(), text.begin(), text.begin() + 2000);
    return bytes;
  };
  const auto png = startingWith(std::string("\x89PNG\r\n\x1a\n", 8));
  const auto gzip = startingWith("\x1f\x8b\x08");
  const auto zip = startingWith("PK\x03\x04");
  const auto almostZip = startingWith("PK\x03");
  const auto pngName = startingWith("PNG");
  const struct {
    const char* what;
    const std::vector<std::uint8_t>& bytes;
    std::size_t size;
    bool incompressible;
  } cases[] = {
      {"noise", noise, noise.size(), true},
      {"noise just at the smallest size sampled", noise, 128u << 10, true},
      {"noise below it", noise, (128u << 10) - 8, false},
      {"text", text, text.size(), false},
      {"program bytes", program, program.size(), false},
      {"noise then text", noiseThenText, noiseThenText.size(), false},
      {"a small PNG picture", png, png.size(), true},
      {"a small gzip stream", gzip, gzip.size(), true},
      {"a small ZIP archive", zip, zip.size(), true},
      {"text that begins as a ZIP archive's signature does, in part", almostZip, almostZip.size(), false},
      {"text that begins with a format's name", pngName, pngName.size(), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(LooksIncompressible(test.bytes.data(), test.size), test.incompressible);
  }
  EXPECT_TRUE(SampleLooksIncompressible(noise.data(), 16u << 10));
  EXPECT_FALSE(SampleLooksIncompressible(text.data(), 16u << 10));
}

TEST(Workers, EveryJobRunsOnceAndTheFirstFailureComesBack) {
  EXPECT_GE(ProcessorCount(), 1);
  for (const int workers : {0, 1, 3, 64}) {
    std::vector<std::atomic<int>> runs(100);
    RunParallel(100, [&](int i) { ++runs[static_cast<std::size_t>(i)]; }, workers);
    for (const auto& n : runs) EXPECT_EQ(n.load(), 1) << workers << " workers";
  }
  // On one thread the jobs after the one that failed are never started. (On several, how many
  // start before the others see the failure is up to the scheduler.)
  std::atomic<int> started{0};
  EXPECT_THROW(RunParallel(1000, [&](int i) {
                 ++started;
                 if (i == 5) throw EStreamError("job 5");
               }, 1),
               EStreamError);
  EXPECT_EQ(started.load(), 6) << "jobs after a failure are skipped";
  // On several threads the failure still comes back, once every thread has ended.
  std::vector<std::atomic<int>> runs(1000);
  EXPECT_THROW(RunParallel(1000, [&](int i) {
                 ++runs[static_cast<std::size_t>(i)];
                 if (i == 5) throw EStreamError("job 5");
               }, 2),
               EStreamError);
  for (const auto& n : runs) EXPECT_LE(n.load(), 1);
  RunParallel(0, [](int) { FAIL() << "no jobs, no calls"; });
}

}  // namespace
