#include "pack/uCompress.h"

#include <algorithm>
#include <cstring>

#include "pack/PackFormat.h"

using namespace packformat;

namespace {

// Working storage of one compression call: about 33 KB, reused by every block.
//
// The pair hash never frees a slot (counts stay at 1 or more once used), so in noisy blocks it
// can fill up entirely. A lookup that has probed all 8192 slots without finding its pair or a
// free slot reports the table full; the count update is skipped, the replacement pass in progress
// completes, and the block stops shrinking. Wherever the lookup finds a slot the output is the
// same as without this guard.
class BlockCompressor {
 public:
  void Compress(const std::uint8_t* input, std::size_t size, std::vector<std::uint8_t>& out) {
    std::uint8_t header[kCompressedHeaderSize];
    PutU32(header, kCompressedStreamMagic);
    PutU32(header + 4, kCompressedFlag16BitCounts);
    PutU32(header + 8, static_cast<std::uint32_t>(size));
    out.insert(out.end(), header, header + kCompressedHeaderSize);
    std::size_t next = 0;
    do {
      next = ReadBlock(input, size, next);
      Shrink();
      WriteBlock(out);
    } while (next < size);
  }

 private:
  static constexpr int kFull = -1;

  int Lookup(std::uint8_t a, std::uint8_t b) {
    int i = (a ^ (b << 5)) & (kPairHashSize - 1);
    for (int probes = 0; probes < kPairHashSize; ++probes) {
      if ((left_[i] == a && right_[i] == b) || count_[i] == 0) {
        left_[i] = a;
        right_[i] = b;
        return i;
      }
      i = (i + 1) & (kPairHashSize - 1);
    }
    return kFull;
  }
  void Increase(std::uint8_t a, std::uint8_t b) {
    const int i = Lookup(a, b);
    if (i == kFull) full_ = true;
    else if (count_[i] < 255) ++count_[i];
  }
  void Decrease(std::uint8_t a, std::uint8_t b) {
    const int i = Lookup(a, b);
    if (i == kFull) full_ = true;
    else if (count_[i] > 1) --count_[i];
  }

  std::size_t ReadBlock(const std::uint8_t* input, std::size_t size, std::size_t next) {
    std::memset(count_, 0, sizeof count_);
    for (int c = 0; c < 256; ++c) {
      leftCode_[c] = static_cast<std::uint8_t>(c);
      rightCode_[c] = 0;
    }
    size_ = 0;
    full_ = false;
    int used = 0;
    while (size_ < kBlockSize && used < kMaxDistinctPerBlock && next < size) {
      const std::uint8_t c = input[next++];
      if (size_ > 0) Increase(buffer_[size_ - 1], c);
      buffer_[size_++] = c;
      if (rightCode_[c] == 0) {
        rightCode_[c] = 1;
        ++used;
      }
    }
    return next;
  }

  // Highest pair count, and the lowest slot that holds it.
  int BestSlot(std::uint8_t& best) const {
    typedef std::uint8_t V16 __attribute__((vector_size(16)));
    V16 m = {};
    for (int i = 0; i < kPairHashSize; i += 16) {
      V16 v;
      std::memcpy(&v, count_ + i, 16);
      m = v > m ? v : m;
    }
    best = 0;
    for (int j = 0; j < 16; ++j) best = std::max<std::uint8_t>(best, m[j]);
    return static_cast<int>(static_cast<const std::uint8_t*>(std::memchr(count_, best, kPairHashSize)) - count_);
  }

  void Shrink() {
    int code = 256;
    for (;;) {
      do {
        --code;
      } while (code >= 0 && !(leftCode_[code] == code && rightCode_[code] == 0));
      if (code < 0) return;
      std::uint8_t best;
      const int slot = BestSlot(best);
      if (best < 3) return;
      const std::uint8_t l = left_[slot], r = right_[slot];
      Replace(l, r, static_cast<std::uint8_t>(code));
      leftCode_[code] = l;
      rightCode_[code] = r;
      const int i = Lookup(l, r);
      if (i != kFull) count_[i] = 1;  // keeps its slot so probe chains through it stay intact
      if (full_) return;
    }
  }

  // Replaces every non-overlapping l r by code, left to right, keeping the counts of the
  // neighbouring pairs up to date. Unchanged stretches are moved in bulk.
  void Replace(std::uint8_t l, std::uint8_t r, std::uint8_t code) {
    std::uint8_t* buf = buffer_;
    const int last = size_ - 1;
    int w = 0, rd = 0;
    while (rd < last) {
      const void* hit = std::memchr(buf + rd, l, static_cast<std::size_t>(last - rd));
      const int p = hit ? static_cast<int>(static_cast<const std::uint8_t*>(hit) - buf) : last;
      if (p > rd) {
        if (w != rd) std::memmove(buf + w, buf + rd, static_cast<std::size_t>(p - rd));
        w += p - rd;
        rd = p;
      }
      if (rd >= last) break;
      if (buf[rd + 1] != r) {  // an l that does not start the pair
        buf[w++] = buf[rd++];
        continue;
      }
      if (rd > 0) {
        Decrease(buf[w - 1], l);
        Increase(buf[w - 1], code);
      }
      if (rd < last - 1) {
        Decrease(r, buf[rd + 2]);
        Increase(code, buf[rd + 2]);
      }
      buf[w++] = code;
      rd += 2;
      --size_;
    }
    if (rd == last) buf[w] = buf[rd];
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

  std::uint8_t buffer_[kBlockSize];
  std::uint8_t leftCode_[256];
  std::uint8_t rightCode_[256];
  std::uint8_t left_[kPairHashSize] = {};
  std::uint8_t right_[kPairHashSize] = {};
  std::uint8_t count_[kPairHashSize] = {};
  int size_ = 0;
  bool full_ = false;
};

// Expansion. The first expansion of a pair code in a block is done by recursion, with the depth
// bounded like the expansion stack; every later occurrence in the same block copies the bytes of
// that first expansion, which makes expansion one pass of short copies. The output grows as it is
// written, up to the declared size, so that a short stream claiming a huge size costs nothing.
//
// Literals and pair codes of at most 16 bytes (once expanded) are kept as 16-byte patterns, so
// that the common step is the same for both: one 16-byte store, then the write position moves on
// by the true length. A branch between literal and pair per byte would be mispredicted on mixed
// data such as program files.
class BlockExpander {
 public:
  BlockExpander(std::vector<std::uint8_t>& out, std::size_t limit, std::size_t initial)
      : out_(out), limit_(limit) {
    out_.assign(std::min(limit, initial), 0);
    cap_ = out_.size();
    data_ = out_.data();
  }

  bool ReadTable(const std::uint8_t* in, std::size_t n, std::size_t& pos) {
    for (int c = 0; c < 256; ++c) left_[c] = static_cast<std::uint8_t>(c);
    std::memset(memoLength_, 0, sizeof memoLength_);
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
        }
      }
      if (c > 255) break;
    }
    for (int code = 0; code < 256; ++code) {
      if (left_[code] == code) {
        pattern_[code][0] = static_cast<std::uint8_t>(code);
        patternLength_[code] = 1;
      } else {
        patternLength_[code] = 0;  // until its first expansion in this block
      }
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
      written_ = w;
      if (!ExpandOne(b)) return false;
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

 private:
  // Below this write position a 16-byte store stays inside the output.
  std::size_t FastEnd() const { return cap_ >= 16 ? cap_ - 15 : 0; }

  // One packed byte the pattern step did not take: a first expansion, a long one, or one near
  // the end of the room made so far.
  bool ExpandOne(std::uint8_t b) {
    if (left_[b] == b) {
      if (!Room(1)) return false;
      data_[written_++] = b;
      return true;
    }
    const std::size_t len = memoLength_[b];
    if (len == 0) return ExpandCode(b, 0);
    if (!Room(len)) return false;
    std::memcpy(data_ + written_, data_ + memoStart_[b], len);  // the earlier expansion ends at or before written_
    written_ += len;
    return true;
  }

  // Makes room for len more bytes within the declared size.
  bool Room(std::size_t len) {
    if (len <= cap_ - written_) return true;
    if (len > limit_ - written_) return false;
    std::size_t want = std::max(written_ + len, cap_ * 2 + 4096);
    want = std::min(want, limit_);
    out_.resize(want);
    cap_ = want;
    data_ = out_.data();
    return true;
  }

  bool ExpandCode(std::uint8_t c, int depth) {
    if (left_[c] == c) {
      if (!Room(1)) return false;
      data_[written_++] = c;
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
    }
    return true;
  }

  std::vector<std::uint8_t>& out_;
  std::size_t limit_;
  std::size_t cap_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t written_ = 0;
  std::uint8_t left_[256];
  std::uint8_t right_[256] = {};
  std::size_t memoStart_[256];
  std::size_t memoLength_[256];
  std::uint8_t patternLength_[256] = {};  // 1..16, or 0: no pattern (yet)
  std::uint8_t pattern_[256][16] = {};
};

}  // namespace

std::vector<std::uint8_t> CompressBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(std::min<std::size_t>(0x80000, size + size / 8 + 1024));
  auto compressor = std::make_unique<BlockCompressor>();
  compressor->Compress(data, size, out);
  return out;
}

bool ExpandBytes(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out) {
  if (n < 4) return false;
  std::uint32_t flags = 0, size = GetU32(in);
  std::size_t pos = 4;
  if (size == kCompressedStreamMagic) {
    if (n < kCompressedHeaderSize) return false;
    flags = GetU32(in + 4);
    size = GetU32(in + 8);
    pos = kCompressedHeaderSize;
  }
  if (size > kMaxExpandedSize) return false;
  BlockExpander expander(out, size, std::max<std::size_t>(n * 4, 65536));
  const std::size_t countBytes = (flags & kCompressedFlag16BitCounts) ? 2 : 4;
  while (pos < n) {
    if (!expander.ReadTable(in, n, pos)) return false;
    if (n - pos < countBytes) return false;
    const std::size_t count = countBytes == 2 ? GetU16(in + pos) : GetU32(in + pos);
    pos += countBytes;
    if (count > n - pos) return false;
    if (!expander.ExpandPacked(in + pos, in + pos + count)) return false;
    pos += count;
  }
  return expander.Finish();
}

std::unique_ptr<TMemoryStream> CompressBlock(std::unique_ptr<TMemoryStream> input) {
  auto out = std::make_unique<TMemoryStream>(CompressBytes(input->Memory(), input->Bytes().size()));
  input.reset();
  return out;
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
