/*
 * Compresses input by byte pair substitution, one block at a time, after a header holding a fixed
 * tag, a 1 and the input length. Each block's bytes are read while adjacent pairs are counted in a
 * hashed table. The most frequent pair is then repeatedly replaced by a byte value that does not
 * occur in the block. The pair table and the shrunk bytes are written last. tableFullBlocks is
 * reset on each call and counts blocks cut short by a full hash.
 */
#include "tests/reference/ReferenceCompressor.h"

namespace {

int tableFullBlocks = 0;

struct Tables {
  unsigned char buffer[8192];
  unsigned char leftCode[256];
  unsigned char rightCode[256];
  unsigned char left[8192];
  unsigned char right[8192];
  unsigned char count[8192];
  int size;
  bool full;

  // Returns the slot, or -1 once all 8192 slots were probed without finding the pair or a slot
  // with count 0 (the table is full).
  int lookup(int a, int b) {
    // Hashing is followed by linear probing; for a=0x41 and b=0x42 the start slot is (0x41 ^
    // 0x840) & 0x1FFF = 2049. A slot with count 0 ends the search and is claimed, so callers keep
    // every live count at 1 or more.
    int i = (a ^ (b << 5)) & 0x1FFF;
    int probed = 0;
    while ((left[i] != a || right[i] != b) && count[i] != 0) {
      i = (i + 1) & 0x1FFF;
      probed = probed + 1;
      if (probed == 8192) {
        full = true;
        return -1;
      }
    }
    left[i] = static_cast<unsigned char>(a);
    right[i] = static_cast<unsigned char>(b);
    return i;
  }
};

void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

int ReferenceTableFullBlocks() { return tableFullBlocks; }

std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& input) {
  // count, the codes, size and full are reset at the start of each block; a slot's left and right
  // only matter while its count is nonzero.
  static Tables t;  // working storage, reused by every block
  tableFullBlocks = 0;
  std::vector<std::uint8_t> out;
  // 1. header
  put32(out, 0xFF435031u);
  put32(out, 1);
  put32(out, static_cast<unsigned>(input.size()));
  std::size_t next = 0;
  bool exhausted = false;
  while (!exhausted) {
    // 3. reading a block
    for (int i = 0; i < 8192; i++) t.count[i] = 0;
    for (int c = 0; c < 256; c++) {
      t.leftCode[c] = static_cast<unsigned char>(c);
      t.rightCode[c] = 0;
    }
    t.size = 0;
    t.full = false;
    int used = 0;
    // A block ends at 8192 bytes, at 200 distinct byte values or at the end of input, which leaves
    // at least 56 values free as pair codes. rightCode marks each value seen. Empty input still
    // runs once and writes one empty block.
    while (t.size < 8192 && used < 200 && next < input.size()) {
      int c = input[next];
      next = next + 1;
      if (t.size > 0) {
        int i = t.lookup(t.buffer[t.size - 1], c);
        if (i >= 0 && t.count[i] < 255) t.count[i] = t.count[i] + 1;
      }
      t.buffer[t.size] = static_cast<unsigned char>(c);
      t.size = t.size + 1;
      if (t.rightCode[c] == 0) {
        t.rightCode[c] = 1;
        used = used + 1;
      }
    }
    exhausted = next >= input.size();

    // 4. shrinking the block
    int code = 256;
    for (;;) {
      code = code - 1;
      while (code >= 0 && !(t.leftCode[code] == code && t.rightCode[code] == 0)) code = code - 1;
      if (code < 0) break;
      // Starting at 2 means only a pair seen three or more times is replaced; on a tie the lowest
      // slot wins.
      int best = 2;
      int L = 0, R = 0;
      for (int i = 0; i < 8192; i++) {
        if (t.count[i] > best) {
          best = t.count[i];
          L = t.left[i];
          R = t.right[i];
        }
      }
      if (best < 3) break;
      int last = t.size - 1;
      int r = 0, w = 0;
      // In-place rewrite: r reads and w writes. Each match consumes two bytes and shrinks size by
      // one, while last keeps the original bounds. Neighbour counts move from the old pairs to the
      // pairs formed with code.
      while (r < last) {
        if (t.buffer[r] == L && t.buffer[r + 1] == R) {
          if (r > 0) {
            int i = t.lookup(t.buffer[w - 1], L);
            // Decrements stop at 1 so the slot keeps its pair and probe chains through it stay
            // intact; the count of 1 set below has the same reason.
            if (i >= 0 && t.count[i] > 1) t.count[i] = t.count[i] - 1;
            i = t.lookup(t.buffer[w - 1], code);
            if (i >= 0 && t.count[i] < 255) t.count[i] = t.count[i] + 1;
          }
          if (r < last - 1) {
            int i = t.lookup(R, t.buffer[r + 2]);
            if (i >= 0 && t.count[i] > 1) t.count[i] = t.count[i] - 1;
            i = t.lookup(code, t.buffer[r + 2]);
            if (i >= 0 && t.count[i] < 255) t.count[i] = t.count[i] + 1;
          }
          t.buffer[w] = static_cast<unsigned char>(code);
          w = w + 1;
          r = r + 1;
          t.size = t.size - 1;
        } else {
          t.buffer[w] = t.buffer[r];
          w = w + 1;
        }
        r = r + 1;
      }
      if (r == last) t.buffer[w] = t.buffer[r];
      t.leftCode[code] = static_cast<unsigned char>(L);
      t.rightCode[code] = static_cast<unsigned char>(R);
      int i = t.lookup(L, R);
      if (i >= 0) t.count[i] = 1;
      if (t.full) {
        tableFullBlocks = tableFullBlocks + 1;
        break;
      }
    }

    // 5. writing the block
    int c = 0;
    // The table is written in runs. A byte from 128 to 254 skips that many minus 127 codes that
    // stand for themselves and is followed by one entry, unless the table ends there. A byte n
    // below 128 is followed by n + 1 entries: a left byte, plus a right byte only for a pair. For
    // example, with pairs at 5 and 7 and none at 6, 8 or 9, the bytes written are 2, then entries
    // 5, 6 and 7.
    while (c <= 255) {
      int n;
      if (t.leftCode[c] == c) {
        n = 1;
        c = c + 1;
        while (n < 127 && c <= 255 && t.leftCode[c] == c) {
          n = n + 1;
          c = c + 1;
        }
        out.push_back(static_cast<std::uint8_t>(n + 127));
        if (c > 255) break;
        n = 0;
      } else {
        n = 0;
        c = c + 1;
        while ((n < 127 && c <= 255 && t.leftCode[c] != c) || (n < 125 && c < 254 && t.leftCode[c + 1] != c + 1)) {
          n = n + 1;
          c = c + 1;
        }
        out.push_back(static_cast<std::uint8_t>(n));
        c = c - (n + 1);
      }
      for (int k = 0; k <= n; k++) {
        out.push_back(t.leftCode[c]);
        if (t.leftCode[c] != c) out.push_back(t.rightCode[c]);
        c = c + 1;
      }
    }
    put16(out, static_cast<unsigned>(t.size));
    for (int k = 0; k < t.size; k++) out.push_back(t.buffer[k]);
  }
  return out;
}
