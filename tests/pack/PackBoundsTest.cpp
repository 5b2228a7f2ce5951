// The reader's bounds on expansion: a stream never expands past its own size times the format's
// largest ratio, a block never writes more than a block's worth, and a pack whose directory asks
// for more than its bytes can hold is refused without the memory it asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "pack/PackFormat.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "tests/TestSupport.h"
#include "tests/pack/CraftedStreams.h"

// The largest single allocation while a test watches. The replacement covers this whole test
// binary; outside a watch it only forwards to malloc and free.
namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> largestAllocation{0};

void Note(std::size_t n) {
  if (watching.load(std::memory_order_relaxed)) {
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (n > seen && !largestAllocation.compare_exchange_weak(seen, n)) {
    }
  }
}

[[maybe_unused]] void* Allocate(std::size_t n) {
  Note(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

// Watches the allocations of its lifetime.
class AllocationWatch {
 public:
  AllocationWatch() {
    largestAllocation = 0;
    watching = true;
  }
  ~AllocationWatch() { watching = false; }
  std::size_t Largest() const { return largestAllocation; }
};
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KIT_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KIT_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef KIT_SANITIZER_ALLOCATOR
// A sanitizer's runtime defines operator new itself (a second definition does not link); its
// allocation hook sees every allocation, through new or malloc, and watches them instead.
#include <sanitizer/allocator_interface.h>

namespace {
void WatchAllocation(const volatile void*, std::size_t n) { Note(n); }
void WatchFree(const volatile void*) {}
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(WatchAllocation, WatchFree);
}  // namespace
#else
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using crafted::Bytes;

bool Expand(const Bytes& in, Bytes& out) { return ExpandBytes(in.data(), in.size(), out); }

// The watch itself must see allocations (through operator new, or the sanitizer's hook), or the
// bounds below would hold for nothing.
TEST(ExpansionBound, TheWatchSeesAnAllocation) {
  AllocationWatch watch;
  Bytes block(1 << 16);
  asm volatile("" : : "r"(block.data()) : "memory");  // the allocation is kept
  EXPECT_GE(watch.Largest(), std::size_t{1} << 16);
}

TEST(ExpansionBound, DeclaredSizesBeyondTheStreamsReachAreRefusedBeforeWriting) {
  // 29 levels: 77 bytes that honestly stand for 512 MiB, as the reader once accepted.
  const Bytes bomb = crafted::NestedStream(29);
  ASSERT_LT(bomb.size(), 100u);
  ASSERT_GT(std::uint64_t{1} << 29, LargestExpandedSize(bomb.size()));
  Bytes out;
  {
    AllocationWatch watch;
    EXPECT_FALSE(Expand(bomb, out));
    EXPECT_LT(watch.Largest(), std::size_t{1} << 20);
  }
  EXPECT_EQ(ExpandBlock(std::make_unique<TMemoryStream>(bomb), std::uint32_t{1} << 29), nullptr);

  // The bound itself: the stream's size times the ratio, and never above the 512 MiB limit.
  EXPECT_EQ(LargestExpandedSize(100), 100u * packformat::kLargestExpansionRatio);
  EXPECT_EQ(LargestExpandedSize(std::uint64_t{1} << 40), packformat::kMaxExpandedSize);
}

TEST(ExpansionBound, ABlockWritesAtMostABlocksWorth) {
  // A nested block, then 200 literal bytes that make the stream long enough for its declared size:
  // only the first block's own output can refuse it.
  const Bytes tailBytes(200, 'z');
  struct Case {
    int levels;
    bool accepted;
  };
  for (const Case& c : {Case{13, true}, Case{14, false}}) {
    const std::uint32_t declared = (std::uint32_t{1} << c.levels) + 200;
    Bytes stream = crafted::Header(declared);
    crafted::Append(stream, crafted::NestedBlock(c.levels));
    crafted::Append(stream, crafted::LiteralBlock(tailBytes));
    ASSERT_LE(declared, LargestExpandedSize(stream.size())) << c.levels;
    Bytes out;
    EXPECT_EQ(Expand(stream, out), c.accepted) << c.levels;
    if (c.accepted) {
      Bytes expected(std::size_t{1} << c.levels, 'a');
      crafted::Append(expected, tailBytes);
      EXPECT_EQ(out, expected);
    }
  }
}

TEST(ExpansionBound, TheCompressorsDensestOutputStaysInsideIt) {
  // Equal bytes compress best; several blocks of them must still read back.
  for (std::size_t size : {std::size_t{8192}, std::size_t{1} << 20}) {
    const Bytes plain(size, 0);
    const Bytes packed = CompressBytes(plain.data(), plain.size());
    ASSERT_LE(plain.size(), LargestExpandedSize(packed.size())) << size;
    Bytes back;
    ASSERT_TRUE(Expand(packed, back)) << size;
    EXPECT_EQ(back, plain);
  }
}

class PackBoundsTest : public TempFolderTest {};

// 40 entries of 77 bytes, each marked compressed with a payload of 512 MiB: every entry is
// refused before its stored bytes are read, and nothing near the declared size is allocated.
TEST_F(PackBoundsTest, FortyBombsInAFewKilobytesAreRefusedWithoutTheirMemory) {
  const Bytes bomb = crafted::NestedStream(29);
  crafted::WriteBombPack(Path("bombs.pack"), std::vector<Bytes>(40, bomb), std::uint32_t{1} << 29);
  TFilePack pack(Path("bombs.pack"), PackOpen::ReadKeptOpen, 0, 0);
  ASSERT_FALSE(pack.OpenFailed);
  ASSERT_EQ(pack.EntryCount(), 40);
  EXPECT_LT(pack.RegionEnd(), 8 * 1024);
  AllocationWatch watch;
  for (int i = 0; i < pack.EntryCount(); ++i) {
    EXPECT_EQ(pack.CheckStored(i), StoredState::Ok) << i;  // the bytes are intact; the sizes lie
    EXPECT_EQ(pack.LargestPayload(i), bomb.size() * packformat::kLargestExpansionRatio);
    EXPECT_EQ(pack.GetEntry(i), nullptr) << i;
  }
  EXPECT_LT(watch.Largest(), std::size_t{1} << 20);
}

// The same stored bytes under an honest directory size within the bound still read back.
TEST_F(PackBoundsTest, AnHonestNestedEntryStillReads) {
  const Bytes stream = crafted::NestedStream(12);
  crafted::WriteBombPack(Path("honest.pack"), std::vector<Bytes>(2, stream), 4096);
  TFilePack pack(Path("honest.pack"), PackOpen::ReadKeptOpen, 0, 0);
  ASSERT_EQ(pack.EntryCount(), 2);
  for (int i = 0; i < 2; ++i) {
    auto data = pack.GetEntry(i);
    ASSERT_TRUE(data) << i;
    EXPECT_EQ(data->Bytes(), Bytes(4096, 'a'));
  }
  EXPECT_EQ(pack.PayloadBudget(), static_cast<std::uint64_t>(pack.RegionEnd()) * packformat::kLargestExpansionRatio);
}

}  // namespace
