#include "pack/uCompress.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pack/PackFormat.h"

using namespace packformat;

// Working storage of one compressor (about 270 KB, on the heap), reused by every block.
//
// The pair hash never frees a slot (counts stay at 1 or more once used), so in noisy blocks it
// can fill up entirely. A lookup that has probed all 8192 slots without finding its pair or a
// free slot reports the table full; the count update is skipped, the replacement pass in progress
// completes, and the block stops shrinking. Wherever the lookup finds a slot the output is the
// same as without this guard.
class TBlockCompressor::Impl {
 public:
  Impl() { std::fill(std::begin(slotOfPair_), std::end(slotOfPair_), kUncounted); }
  Impl(const Impl&) = delete;  // buffer_ and spare_ point into the object
  Impl& operator=(const Impl&) = delete;

  // The blocks of input[0, size), at least one (an empty input gives one empty block).
  void CompressBlocks(const std::uint8_t* input, std::size_t size, std::vector<std::uint8_t>& out) {
    std::size_t next = 0;
    do {
      next = ReadBlock(input, next, size);
      Shrink();
      WriteBlock(out);
    } while (next < size);
  }

 private:
  static constexpr int kFull = -1;
  static constexpr int kLeastReplaced = 3;  // a pair seen fewer times is not worth a code

  // Lookups give the slot that probing from the pair's hash would give: the first slot, upwards
  // from the hash and wrapping round, that holds the pair or has a count of 0. Probing itself is
  // not needed:
  // - A slot with a count of 1 or more keeps its pair for the rest of the block (counts never
  //   drop to 0 and a probe stops at a counted slot only when it holds the pair), and every slot
  //   that probe passed has a count too. So a pair is found at the slot where its count first
  //   became 1 by every later probe in the block; slotOfPair_ holds that slot.
  // - A pair without a count stops at the first slot with a count of 0, which freeSlots_ gives;
  //   with none the table is full.
  int Lookup(std::uint8_t a, std::uint8_t b) const {
    const int known = slotOfPair_[a << 8 | b];
    if (known != kUncounted) return known;
    return FirstFreeSlotFrom(Hash(a, b));
  }
  static int Hash(std::uint8_t a, std::uint8_t b) { return (a ^ (b << 5)) & (kPairHashSize - 1); }
  int FirstFreeSlotFrom(int from) const {
    constexpr int kWords = kPairHashSize / 64;
    int word = from >> 6;
    std::uint64_t bits = freeSlots_[word] & (~std::uint64_t(0) << (from & 63));
    for (int seen = 0; bits == 0; ++seen) {
      if (seen == kWords) return kFull;  // all words, and the start word again in full
      word = (word + 1) & (kWords - 1);
      bits = freeSlots_[word];
    }
    return word * 64 + __builtin_ctzll(bits);
  }
  // Gives a pair that has no slot yet its slot, the one a lookup gives, with a count of 1 or
  // more; false when the table is full. Slots are not freed within a block, so once one pair
  // finds the table full every later one does.
  bool TakeSlot(std::uint16_t pair, std::uint8_t count) {
    const int i = full_ ? kFull : FirstFreeSlotFrom(Hash(static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair)));
    if (i == kFull) {
      full_ = true;
      return false;
    }
    freeSlots_[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
    pairAt_[i] = pair;
    slotOfPair_[pair] = static_cast<std::uint16_t>(i);
    countedPair_[countedPairs_++] = pair;
    count_[i] = count;
    return true;
  }
  void Decrease(std::uint8_t a, std::uint8_t b) {
    const int i = Lookup(a, b);
    if (i == kFull) {
      full_ = true;
      return;
    }
    // Counts stay at 1 or more (0 in a free slot). Without a branch: whether a neighbour's count
    // can drop follows no pattern the processor could learn.
    const int old = count_[i];
    count_[i] = static_cast<std::uint8_t>(old - (old > 1));
  }

  // Reads the block that starts at next (its bounds as BlockEnd gives them) and returns its end.
  // While the block is read its pairs only gain, so they are counted in a table by pair first,
  // and take their slots afterwards in the order of their first occurrence, with their counts
  // (at most 255): the slots, counts and full_ that raising each pair's count on the way would
  // leave, for one hash lookup per pair instead of per byte.
  std::size_t ReadBlock(const std::uint8_t* input, std::size_t next, std::size_t size) {
    std::memset(count_, 0, sizeof count_);
    for (int j = 0; j < countedPairs_; ++j) slotOfPair_[countedPair_[j]] = kUncounted;
    countedPairs_ = 0;
    std::memset(freeSlots_, 0xFF, sizeof freeSlots_);
    for (int c = 0; c < 256; ++c) {
      leftCode_[c] = static_cast<std::uint8_t>(c);
      rightCode_[c] = 0;
    }
    size_ = 0;
    full_ = false;
    const std::size_t end = next + std::min<std::size_t>(size - next, kBlockSize);
    int used = 0;
    int pairs = 0;  // distinct pairs, in firstSeen_
    int highest = 0;
    if (next < end) {
      std::uint8_t c = input[next++];
      buffer_[size_++] = c;
      used = 1;
      rightCode_[c] = 1;  // a byte value in use: Shrink takes only unused values for new codes
      while (next < end && used < kMaxDistinctPerBlock) {
        const std::uint16_t pair = static_cast<std::uint16_t>(c << 8 | input[next]);
        c = input[next++];
        const int seen = readCounts_[pair];
        firstSeen_[pairs] = pair;
        pairs += seen == 0;
        readCounts_[pair] = static_cast<std::uint8_t>(seen + (seen < 255));
        buffer_[size_++] = c;
        used += rightCode_[c] == 0;
        rightCode_[c] = 1;
      }
    }
    for (int j = 0; j < pairs; ++j) {
      const std::uint16_t pair = firstSeen_[j];
      const std::uint8_t count = readCounts_[pair];
      readCounts_[pair] = 0;
      if (TakeSlot(pair, count)) highest = std::max<int>(highest, count);
    }
    bound_ = highest;
    return next;
  }

  // The highest pair count, and when it is kLeastReplaced or more the lowest slot that holds it.
  // Keeping a tally of slots per count value at every count change costs more than finding the
  // highest count once per new code. Counts rise only where bound_ follows them, so it is never
  // below the highest count, and most often equal to it: then the first slot that holds bound_
  // answers at once, without a pass over every count.
  std::uint8_t BestCount(int& slot) {
    if (bound_ < kLeastReplaced) return static_cast<std::uint8_t>(bound_);
    if (const void* at = std::memchr(count_, bound_, kPairHashSize)) {
      slot = static_cast<int>(static_cast<const std::uint8_t*>(at) - count_);
      return static_cast<std::uint8_t>(bound_);
    }
    bound_ = HighestCount();
    if (bound_ >= kLeastReplaced) {
      slot = static_cast<int>(static_cast<const std::uint8_t*>(std::memchr(count_, bound_, kPairHashSize)) - count_);
    }
    return static_cast<std::uint8_t>(bound_);
  }
  std::uint8_t HighestCount() const {
#if defined(__SSE2__)
    __m128i m0 = _mm_setzero_si128(), m1 = m0, m2 = m0, m3 = m0;
    for (int i = 0; i < kPairHashSize; i += 64) {
      const __m128i* at = reinterpret_cast<const __m128i*>(count_ + i);
      m0 = _mm_max_epu8(m0, _mm_loadu_si128(at));
      m1 = _mm_max_epu8(m1, _mm_loadu_si128(at + 1));
      m2 = _mm_max_epu8(m2, _mm_loadu_si128(at + 2));
      m3 = _mm_max_epu8(m3, _mm_loadu_si128(at + 3));
    }
    __m128i m = _mm_max_epu8(_mm_max_epu8(m0, m1), _mm_max_epu8(m2, m3));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(m));
#else
    std::uint8_t best = 0;
    for (std::uint8_t c : count_) best = std::max(best, c);
    return best;
#endif
  }

  void Shrink() {
    int code = 256;
    for (;;) {
      do {
        --code;
      } while (code >= 0 && !(leftCode_[code] == code && rightCode_[code] == 0));
      if (code < 0) return;
      int slot = 0;
      if (BestCount(slot) < kLeastReplaced) return;
      const std::uint8_t l = static_cast<std::uint8_t>(pairAt_[slot] >> 8), r = static_cast<std::uint8_t>(pairAt_[slot]);
      Replace(l, r, static_cast<std::uint8_t>(code));
      leftCode_[code] = l;
      rightCode_[code] = r;
      const int i = Lookup(l, r);
      if (i != kFull) count_[i] = 1;  // keeps its slot so probe chains through it stay intact
      if (full_) return;
    }
  }

  // Replaces every non-overlapping l r by code, left to right, keeping the counts of the
  // neighbouring pairs up to date. One pass looks for the pair 32 positions at a time and copies
  // the kept bytes to the other buffer in the same step: a replacement pass runs over the whole
  // block for every new code, so this loop and the count updates are most of the compressor's
  // time. Writing to a separate buffer lets every step store its 32 bytes whole, whatever the
  // distance between the read and write positions: the bytes past a replaced pair are written
  // again by the next step.
  void Replace(std::uint8_t l, std::uint8_t r, std::uint8_t code) {
    const std::uint8_t* from = buffer_;
    std::uint8_t* to = spare_;
    const int last = size_ - 1;  // pairs start before last
    int w = 0, rd = 0;
    while (rd + 32 <= last) {
      V16 x0, x1;
      std::memcpy(&x0, from + rd, 16);
      std::memcpy(&x1, from + rd + 16, 16);
      const std::uint32_t starts = PairStarts(from + rd, l, r) | PairStarts(from + rd + 16, l, r) << 16;
      std::memcpy(to + w, &x0, 16);  // after the loads: the compiler cannot know that to is not from
      std::memcpy(to + w + 16, &x1, 16);
      if (starts == 0) {
        w += 32;
        rd += 32;
        continue;
      }
      const int k = __builtin_ctz(starts);
      w += k;
      rd += k;
      ReplaceAt(from, to, w, rd, last, l, r, code);
    }
    while (rd < last) {
      if (from[rd] == l && from[rd + 1] == r) ReplaceAt(from, to, w, rd, last, l, r, code);
      else to[w++] = from[rd++];
    }
    if (rd == last) to[w] = from[rd];
    std::swap(buffer_, spare_);
    SettleNewPairs(code);
  }

  // Moves 16 bytes at a time (plain word moves where the target has no vector registers).
  typedef std::uint8_t V16 __attribute__((vector_size(16)));

  // A mask of the positions j < 16 where the pair starts at at[j] (at[16] is read too). Only the
  // lowest set bit, and whether there is one, is used; without SSE2 the bits above the lowest
  // may be set wrongly.
  static unsigned PairStarts(const std::uint8_t* at, std::uint8_t l, std::uint8_t r) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i starts = _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(l))),
                                         _mm_cmpeq_epi8(y, _mm_set1_epi8(static_cast<char>(r))));
    return static_cast<unsigned>(_mm_movemask_epi8(starts));
#else
    // Eight positions per 64-bit word: a byte of t is zero where the pair starts. The zero-byte
    // test marks the first such byte exactly (marks above it may be borrows).
    constexpr std::uint64_t kLow = 0x0101010101010101ull, kHigh = kLow << 7;
    constexpr std::uint64_t kGather = 0x0102040810204080ull;  // bit 0 of every byte to the top byte
    unsigned mask = 0;
    for (int half = 0; half < 2; ++half) {
      std::uint64_t x, y;
      std::memcpy(&x, at + 8 * half, 8);
      std::memcpy(&y, at + 8 * half + 1, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
#endif
      const std::uint64_t t = (x ^ (kLow * l)) | (y ^ (kLow * r));
      const std::uint64_t zero = (t - kLow) & ~t & kHigh;
      mask |= static_cast<unsigned>((((zero >> 7) * kGather) >> 56) << (8 * half));
    }
    return mask;
#endif
  }

  // The pair at from[rd] becomes code at to[w]. The old neighbour pairs lose one each in the
  // pair hash; the new ones, x code and code y, are counted aside (see SettleNewPairs).
  void ReplaceAt(const std::uint8_t* from, std::uint8_t* to, int& w, int& rd, int last, std::uint8_t l,
                 std::uint8_t r, std::uint8_t code) {
    if (rd > 0) {
      const std::uint8_t x = to[w - 1];
      if (x == code) LowerNew(256 + l);  // code l, counted aside since the previous replacement
      else Decrease(x, l);
      RaiseNew(x);
    }
    if (rd < last - 1) {
      const std::uint8_t y = from[rd + 2];
      Decrease(r, y);
      RaiseNew(256 + y);
    }
    to[w++] = code;
    rd += 2;
    --size_;
  }

  // The pairs with the new code did not exist before its pass, so they have no slot, and during
  // the pass they are the only pairs that take slots: taking them at its end, in the order in
  // which they first rose, gives each the slot (or the full table) that taking it on the way
  // would give, and the others' counts do not depend on it. Until then newCounts_ counts x code
  // at x and code y at 256 + y (code code is x code), with the same stops at 1 and 255 as the
  // pair hash: the pair hash lookups in a replacement halve.
  void RaiseNew(int at) {
    const int old = newCounts_[at];
    risen_[risenCount_] = static_cast<std::uint16_t>(at);
    risenCount_ += old == 0;
    newCounts_[at] = static_cast<std::uint8_t>(old + (old < 255));
  }
  void LowerNew(int at) {
    const int old = newCounts_[at];
    newCounts_[at] = static_cast<std::uint8_t>(old - (old > 1));
  }
  void SettleNewPairs(std::uint8_t code) {
    for (int j = 0; j < risenCount_; ++j) {
      const int at = risen_[j];
      const std::uint8_t count = newCounts_[at];
      newCounts_[at] = 0;
      const std::uint16_t pair = static_cast<std::uint16_t>(at < 256 ? at << 8 | code : code << 8 | (at - 256));
      if (TakeSlot(pair, count)) bound_ = std::max<int>(bound_, count);
    }
    risenCount_ = 0;
  }

  void WriteBlock(std::vector<std::uint8_t>& out) const {
    int c = 0;
    while (c <= 255) {
      int n;
      if (leftCode_[c] == c) {
        n = 1;
        ++c;
        while (n < 127 && c <= 255 && leftCode_[c] == c) {
          ++n;
          ++c;
        }
        out.push_back(static_cast<std::uint8_t>(n + 127));
        if (c > 255) break;
        n = 0;
      } else {
        n = 0;
        ++c;
        while ((n < 127 && c <= 255 && leftCode_[c] != c) || (n < 125 && c < 254 && leftCode_[c + 1] != c + 1)) {
          ++n;
          ++c;
        }
        out.push_back(static_cast<std::uint8_t>(n));
        c -= n + 1;
      }
      for (int k = 0; k <= n; ++k, ++c) {
        out.push_back(leftCode_[c]);
        if (leftCode_[c] != c) out.push_back(rightCode_[c]);
      }
    }
    std::uint8_t count[2];
    PutU16(count, static_cast<std::uint16_t>(size_));
    out.insert(out.end(), count, count + 2);
    out.insert(out.end(), buffer_, buffer_ + size_);
  }

  // The block's bytes, and the buffer that the next replacement pass writes to; the two swap
  // after every pass. They lie 2 KB further apart than their size: were they a multiple of 4 KB
  // apart, a pass's loads would look to the processor like the stores just made a few positions
  // lower, and wait for them.
  static constexpr int kBlockGap = 2048;
  std::uint8_t blocks_[2 * kBlockSize + kBlockGap];
  std::uint8_t* buffer_ = blocks_;
  std::uint8_t* spare_ = blocks_ + kBlockSize + kBlockGap;
  std::uint8_t leftCode_[256];
  std::uint8_t rightCode_[256];
  std::uint16_t pairAt_[kPairHashSize] = {};  // left << 8 | right
  std::uint8_t count_[kPairHashSize] = {};
  int bound_ = 0;  // no count is higher
  std::uint64_t freeSlots_[kPairHashSize / 64] = {};  // a bit per slot with a count of 0
  static constexpr std::uint16_t kUncounted = 0xFFFF;
  std::uint16_t slotOfPair_[65536];  // or kUncounted
  std::uint16_t countedPair_[kPairHashSize];  // the pairs with a slot in this block
  std::uint8_t readCounts_[65536] = {};  // while a block is read; all 0 otherwise
  std::uint16_t firstSeen_[kBlockSize];
  std::uint8_t newCounts_[512] = {};  // during a pass; all 0 otherwise
  std::uint16_t risen_[512 + 1];  // a step that adds no pair still stores at risenCount_
  int risenCount_ = 0;
  int countedPairs_ = 0;
  int size_ = 0;
  bool full_ = false;
};

namespace {

// Expansion. The first expansion of a pair code in a block is done by recursion, with the depth
// bounded like the expansion stack; every later occurrence in the same block copies the bytes of
// that first expansion, which makes expansion one pass of short copies. The output grows as it is
// written, up to the declared size, so that a short stream claiming a huge size costs nothing; and
// no block may write more than kBlockSize bytes (the compressor never reads more into one block),
// which is what bounds a stream's expansion by kLargestExpansionRatio.
//
// Literals and pair codes of at most 16 bytes (once expanded) are kept as 16-byte patterns, so
// that the common step is the same for both: one 16-byte store, then the write position moves on
// by the true length. A branch between literal and pair per byte would be mispredicted on mixed
// data such as program files.
class BlockExpander {
 public:
  BlockExpander(std::vector<std::uint8_t>& out, std::size_t limit, std::size_t initial)
      : out_(out), limit_(limit), blockLimit_(limit) {
    out_.assign(std::min(limit, initial), 0);
    cap_ = out_.size();
    data_ = out_.data();
    for (int c = 0; c < 256; ++c) pattern_[c][0] = static_cast<std::uint8_t>(c);
  }

  // Blocks can be short (a block ends at its 200th distinct byte value), so the per-block setup
  // touches only what the previous block changed.
  bool ReadTable(const std::uint8_t* in, std::size_t n, std::size_t& pos) {
    blockLimit_ = std::min(limit_, written_ + static_cast<std::size_t>(kBlockSize));
    for (int c = 0; c < 256; ++c) left_[c] = static_cast<std::uint8_t>(c);
    std::memset(patternLength_, 1, sizeof patternLength_);
    for (int j = 0; j < patternedPairs_; ++j) pattern_[patternedPair_[j]][0] = patternedPair_[j];
    patternedPairs_ = 0;
    int pairCodes = 0;
    int c = 0;
    for (;;) {
      if (pos >= n) return false;
      const std::uint8_t k = in[pos++];
      int entries;
      if (k >= 128) {
        c += k - 127;
        if (c > 255) break;
        entries = 1;
      } else {
        entries = k + 1;
      }
      for (int j = 0; j < entries; ++j, ++c) {
        if (c > 255 || pos >= n) return false;
        const std::uint8_t l = in[pos++];
        left_[c] = l;
        if (l != c) {
          if (pos >= n) return false;
          right_[c] = in[pos++];
          memoLength_[c] = 0;
          patternLength_[c] = 0;  // until it is known
          pairCode_[pairCodes++] = static_cast<std::uint8_t>(c);
        }
      }
      if (c > 255) break;
    }
    // Short expansions are known before the packed bytes: the compressor numbers its codes
    // downwards and builds each new pair from older (higher) codes, so from the highest code down
    // the parts of a pair are known when the pair is reached. Whatever this leaves unknown (long
    // expansions, tables in another order) is expanded on first use. Knowing an expansion early
    // changes no answer: distinct pair codes nest at most 256 deep, so the expansion stack runs
    // out only on a code that contains itself, and such a code is never known.
    for (int j = pairCodes - 1; j >= 0; --j) {
      const std::uint8_t code = pairCode_[j];
      const std::size_t leftLength = patternLength_[left_[code]], rightLength = patternLength_[right_[code]];
      if (leftLength == 0 || rightLength == 0 || leftLength + rightLength > 16) continue;
      std::uint8_t joined[32];
      std::memcpy(joined, pattern_[left_[code]], 16);
      std::memcpy(joined + leftLength, pattern_[right_[code]], 16);
      std::memcpy(pattern_[code], joined, 16);
      patternLength_[code] = static_cast<std::uint8_t>(leftLength + rightLength);
      patternedPair_[patternedPairs_++] = code;
    }
    return true;
  }

  bool ExpandPacked(const std::uint8_t* p, const std::uint8_t* end) {
    // The write position lives in a local: stores through a byte pointer may alias any member,
    // so a member would be reloaded and stored again around every byte.
    std::size_t w = written_;
    std::size_t fastEnd = FastEnd();
    std::uint8_t* data = data_;
    for (; p < end; ++p) {
      const std::uint8_t b = *p;
      const std::size_t len = patternLength_[b];
      if (len != 0 && w < fastEnd) {
        // The bytes past len are garbage that the next steps overwrite or Finish cuts.
        std::memcpy(data + w, pattern_[b], 16);
        w += len;
        continue;
      }
      written_ = w;  // a first expansion, a long one, or one near the end of the room so far
      if (!ExpandCode(b, 0)) return false;
      w = written_;
      fastEnd = FastEnd();
      data = data_;
    }
    written_ = w;
    return true;
  }

  // True when exactly the declared size was produced; the output is cut to it.
  bool Finish() {
    out_.resize(written_);
    return written_ == limit_;
  }

  // For a reader that takes the output a block at a time: forgets what was written so far, which
  // the declared size then no longer counts. Only between blocks: a block's memo points into its
  // own bytes, and no block reaches back into an earlier one.
  void Discard() {
    limit_ -= written_;
    written_ = 0;
  }
  const std::uint8_t* Written() const { return data_; }
  std::size_t WrittenSize() const { return written_; }
  bool Complete() const { return written_ == limit_; }
  std::size_t HeldBytes() const { return out_.capacity(); }

 private:
  // Below this write position a 16-byte store stays inside the output and inside the block's
  // share of it, so that the fast path never needs a check of its own.
  std::size_t FastEnd() const {
    const std::size_t end = std::min(cap_, blockLimit_);
    return end >= 16 ? end - 15 : 0;
  }

  // Makes room for len more bytes within the block's share of the declared size; false past it.
  bool Room(std::size_t len) {
    if (len > blockLimit_ - written_) return false;
    if (len <= cap_ - written_) return true;
    std::size_t want = std::max(written_ + len, cap_ * 2 + 4096);
    want = std::min(want, limit_);
    out_.resize(want);
    cap_ = want;
    data_ = out_.data();
    return true;
  }

  // Writes the expansion of c. A pair code's first expansion in the block recurses, depth
  // counting the levels as the expansion stack would.
  bool ExpandCode(std::uint8_t c, int depth) {
    if (const std::size_t len = patternLength_[c]) {  // a literal, or a pair code expanded before
      if (len > blockLimit_ - written_) return false;
      if (cap_ - written_ >= 16) {
        std::memcpy(data_ + written_, pattern_[c], 16);
      } else {
        if (!Room(len)) return false;
        std::memcpy(data_ + written_, pattern_[c], len);
      }
      written_ += len;
      return true;
    }
    if (const std::size_t len = memoLength_[c]) {
      if (!Room(len)) return false;
      std::memcpy(data_ + written_, data_ + memoStart_[c], len);
      written_ += len;
      return true;
    }
    if (depth >= kExpandStackSize) return false;
    const std::size_t start = written_;
    if (!ExpandCode(left_[c], depth + 1) || !ExpandCode(right_[c], depth + 1)) return false;
    const std::size_t len = written_ - start;
    memoStart_[c] = start;
    memoLength_[c] = len;
    if (len <= 16) {
      std::memcpy(pattern_[c], data_ + start, len);
      patternLength_[c] = static_cast<std::uint8_t>(len);
      patternedPair_[patternedPairs_++] = c;
    }
    return true;
  }

  std::vector<std::uint8_t>& out_;
  std::size_t limit_;       // the declared size
  std::size_t blockLimit_;  // where the current block must stop writing
  std::size_t cap_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t written_ = 0;
  std::uint8_t left_[256];
  std::uint8_t right_[256] = {};
  std::size_t memoStart_[256];
  // memoLength_ is meaningful for the pair codes of the current block only.
  std::size_t memoLength_[256] = {};
  std::uint8_t patternLength_[256] = {};  // 1..16, or 0: no pattern (yet)
  // Literals hold themselves at [0]; the pair codes whose pattern overwrote that are listed for
  // the next block to restore.
  std::uint8_t pattern_[256][16] = {};
  std::uint8_t patternedPair_[256];
  int patternedPairs_ = 0;
  std::uint8_t pairCode_[256];  // the pair codes of the current table, in table order
};

}  // namespace

std::size_t BlockEnd(const std::uint8_t* data, std::size_t size, std::size_t from) {
  const std::size_t last = from + std::min<std::size_t>(size - from, kBlockSize);
  std::uint64_t seen[4] = {};
  int used = 0;
  std::size_t p = from;
  while (p < last && used < kMaxDistinctPerBlock) {
    const std::uint8_t c = data[p++];
    std::uint64_t& word = seen[c >> 6];
    const std::uint64_t bit = std::uint64_t(1) << (c & 63);
    used += (word & bit) == 0;
    word |= bit;
  }
  return p;
}

void AppendStreamHeader(std::uint32_t expandedSize, std::vector<std::uint8_t>& out) {
  std::uint8_t header[kCompressedHeaderSize];
  PutU32(header, kCompressedStreamMagic);
  PutU32(header + 4, kCompressedFlag16BitCounts);
  PutU32(header + 8, expandedSize);
  out.insert(out.end(), header, header + kCompressedHeaderSize);
}

TBlockCompressor::TBlockCompressor() : impl_(std::make_unique<Impl>()) {}
TBlockCompressor::~TBlockCompressor() = default;

void TBlockCompressor::CompressBlocks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  impl_->CompressBlocks(data, size, out);
}

std::vector<std::uint8_t> CompressBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(std::min<std::size_t>(0x80000, size + size / 8 + 1024));
  AppendStreamHeader(static_cast<std::uint32_t>(size), out);
  TBlockCompressor().CompressBlocks(data, size, out);
  return out;
}

namespace {

// Reads the header: the declared size, the flags and where the blocks begin; false when the
// header is cut short.
bool ReadHeader(const std::uint8_t* in, std::size_t n, std::uint32_t& size, std::uint32_t& flags, std::size_t& pos) {
  if (n < 4) return false;
  flags = 0;
  size = GetU32(in);
  pos = 4;
  if (size == kCompressedStreamMagic) {
    if (n < kCompressedHeaderSize) return false;
    flags = GetU32(in + 4);
    size = GetU32(in + 8);
    pos = kCompressedHeaderSize;
  }
  return true;
}

bool Expand(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out, std::size_t room);

}  // namespace

bool DeclaredExpandedSize(const std::uint8_t* in, std::size_t n, std::uint32_t& size) {
  std::uint32_t flags;
  std::size_t pos;
  return ReadHeader(in, n, size, flags, pos);
}

bool ExpandBytes(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out) {
  return Expand(in, n, out, std::max<std::size_t>(n * 4, 65536));
}

std::uint64_t LargestExpandedSize(std::uint64_t streamSize) {
  constexpr std::uint64_t kNoMore = kMaxExpandedSize / kLargestExpansionRatio + 1;
  return streamSize >= kNoMore ? kMaxExpandedSize : streamSize * kLargestExpansionRatio;
}

namespace {

// One block from in[pos, n): its pair table, data count and packed bytes; false when refused.
// Whole streams and streams read a block at a time both expand through here.
bool ExpandOneBlock(BlockExpander& expander, const std::uint8_t* in, std::size_t n, std::size_t& pos,
                    std::size_t countBytes) {
  if (!expander.ReadTable(in, n, pos)) return false;
  if (n - pos < countBytes) return false;
  const std::size_t count = countBytes == 2 ? GetU16(in + pos) : GetU32(in + pos);
  pos += countBytes;
  if (count > n - pos) return false;
  if (!expander.ExpandPacked(in + pos, in + pos + count)) return false;
  pos += count;
  return true;
}

std::size_t CountBytes(std::uint32_t flags) { return (flags & kCompressedFlag16BitCounts) ? 2 : 4; }

bool Expand(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out, std::size_t room) {
  std::uint32_t flags, size;
  std::size_t pos;
  if (!ReadHeader(in, n, size, flags, pos)) return false;
  // A size this stream cannot reach is refused before anything is written.
  if (size > LargestExpandedSize(n)) return false;
  BlockExpander expander(out, size, room);
  const std::size_t countBytes = CountBytes(flags);
  while (pos < n) {
    if (!ExpandOneBlock(expander, in, n, pos, countBytes)) return false;
  }
  return expander.Finish();
}

}  // namespace

std::unique_ptr<TMemoryStream> CompressBlock(std::unique_ptr<TMemoryStream> input) {
  auto out = std::make_unique<TMemoryStream>(CompressBytes(input->Memory(), input->Bytes().size()));
  input.reset();
  return out;
}

std::unique_ptr<TMemoryStream> ExpandBlock(std::unique_ptr<TMemoryStream> input, std::uint32_t expectedSize) {
  std::uint32_t declared;
  if (!DeclaredExpandedSize(input->Memory(), input->Bytes().size(), declared) || declared != expectedSize) {
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  const bool ok = ExpandBytes(input->Memory(), input->Bytes().size(), bytes);
  input.reset();
  if (!ok) return nullptr;
  return std::make_unique<TMemoryStream>(std::move(bytes));
}

std::unique_ptr<TMemoryStream> ExpandBlock(std::unique_ptr<TMemoryStream> input) {
  std::vector<std::uint8_t> bytes;
  const bool ok = ExpandBytes(input->Memory(), input->Bytes().size(), bytes);
  input.reset();
  if (!ok) return nullptr;
  return std::make_unique<TMemoryStream>(std::move(bytes));
}

std::unique_ptr<TMemoryStream> CompressStream(std::unique_ptr<TMemoryStream> stream, bool expand) {
  return expand ? ExpandBlock(std::move(stream)) : CompressBlock(std::move(stream));
}

// --- A stream expanded a block at a time ------------------------------------------------------

class TStreamExpander::Impl {
 public:
  Impl(std::uint64_t streamSize, const std::uint32_t* expectedSize)
      : streamSize_(streamSize), hasExpected_(expectedSize != nullptr), expected_(expectedSize ? *expectedSize : 0) {}

  std::uint8_t* Space(std::size_t n) {
    DropUncommitted();
    // What was expanded is dropped first, so that the input held stays one block's leftover plus n.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
    if (pending_.capacity() < pending_.size() + n) pending_.reserve(pending_.size() + n);  // no doubling
    pending_.resize(pending_.size() + n);
    uncommitted_ = n;
    return pending_.data() + pending_.size() - n;
  }
  void Commit(std::size_t n) {
    pending_.resize(pending_.size() - uncommitted_ + n);
    uncommitted_ = 0;
  }
  std::size_t Uncommitted() const { return uncommitted_; }

  Step Next(std::uint64_t received) {
    DropUncommitted();
    if (state_ == State::Refused) return Step::Refused;
    if (state_ == State::Ended) return Step::End;
    const bool allIn = received == streamSize_;
    const std::uint8_t* in = pending_.data() + start_;
    const std::size_t avail = pending_.size() - start_;
    if (state_ == State::Header) {
      // The header is read from as many bytes as the whole stream gives it.
      if (avail < kCompressedHeaderSize && !allIn) return Step::NeedInput;
      std::uint32_t size;
      std::size_t pos;
      if (!ReadHeader(in, avail, size, flags_, pos)) return Refuse();
      if (size > LargestExpandedSize(streamSize_)) return Refuse();
      if (hasExpected_ && size != expected_) return Refuse();
      start_ += pos;
      // The output buffer holds one block, with room for the 16-byte stores past its end.
      expander_ = std::make_unique<BlockExpander>(out_, size, static_cast<std::size_t>(kBlockSize) + 16);
      state_ = State::Blocks;
      return Next(received);
    }
    if (avail == 0 && allIn) {
      if (!expander_->Complete()) return Refuse();
      state_ = State::Ended;
      pending_ = std::vector<std::uint8_t>();
      return Step::End;
    }
    if (avail < kLargestBlockInput && !allIn) return Step::NeedInput;
    expander_->Discard();
    std::size_t pos = 0;
    if (!ExpandOneBlock(*expander_, in, avail, pos, CountBytes(flags_))) return Refuse();
    start_ += pos;
    return Step::Block;
  }

  const std::uint8_t* Data() const { return expander_ ? expander_->Written() : nullptr; }
  std::size_t Size() const { return expander_ && state_ == State::Blocks ? expander_->WrittenSize() : 0; }
  std::size_t HeldBytes() const { return pending_.capacity() + (expander_ ? expander_->HeldBytes() : 0); }

 private:
  enum class State { Header, Blocks, Ended, Refused };
  void DropUncommitted() {
    pending_.resize(pending_.size() - uncommitted_);
    uncommitted_ = 0;
  }
  Step Refuse() {
    state_ = State::Refused;
    return Step::Refused;
  }

  std::uint64_t streamSize_;
  bool hasExpected_;
  std::uint32_t expected_;
  State state_ = State::Header;
  std::uint32_t flags_ = 0;
  std::vector<std::uint8_t> pending_;
  std::size_t start_ = 0;        // pending_ before this is expanded
  std::size_t uncommitted_ = 0;  // the end of pending_ is room handed out by Space
  std::vector<std::uint8_t> out_;
  std::unique_ptr<BlockExpander> expander_;
};

TStreamExpander::TStreamExpander(std::uint64_t streamSize, const std::uint32_t* expectedSize)
    : impl_(std::make_unique<Impl>(streamSize, expectedSize)), streamSize_(streamSize) {}
TStreamExpander::~TStreamExpander() = default;

void TStreamExpander::Put(const std::uint8_t* data, std::size_t n) {
  std::uint8_t* to = Space(n);
  if (n) std::memcpy(to, data, n);
  Commit(n);
}

std::uint8_t* TStreamExpander::Space(std::size_t n) {
  if (n > streamSize_ - received_) throw std::logic_error("more input than the compressed stream holds");
  return impl_->Space(n);
}

void TStreamExpander::Commit(std::size_t n) {
  if (n > impl_->Uncommitted()) throw std::logic_error("more committed than the room given");
  impl_->Commit(n);
  received_ += n;
}

TStreamExpander::Step TStreamExpander::Next() { return impl_->Next(received_); }
const std::uint8_t* TStreamExpander::Data() const { return impl_->Data(); }
std::size_t TStreamExpander::Size() const { return impl_->Size(); }
std::size_t TStreamExpander::HeldBytes() const { return impl_->HeldBytes(); }
