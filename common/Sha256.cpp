/*
 * Hashes bytes with SHA-256. Update collects input into 64-byte blocks, Blocks compresses whole
 * blocks into the eight-word state, and Final pads the tail and writes the state out big-endian.
 * Blocks uses the processor's SHA instructions when the startup check found them and
 * UseProcessorInstructions is set; otherwise it uses the portable Block. Both keep state_ in the
 * same order, so either may run for any block of the same hash.
 */
#include "common/Sha256.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n stays between 2 and 25 in every call here, so neither shift reaches 32.
std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#if defined(__x86_64__) || defined(__i386__)
// The processor's own SHA-256 instructions (SHA extensions, with SSSE3 and SSE4.1 for the byte
// order and the state's lanes), about five times the pace of the portable rounds. Asked of the
// processor once; everything else runs the portable rounds below.
bool ProcessorHasShaInstructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 1's ECX bits 9 and 19 report SSSE3 and SSE4.1, and leaf 7, subleaf 0, EBX bit 29 reports
  // the SHA extensions. Leaf 7 is asked only when the first two are present.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c >> 9) & 1, sse41 = (c >> 19) & 1;
  if (!ssse3 || !sse41 || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b >> 29) & 1;
}

// count blocks of 64 bytes into state. The state's eight words go into two lanes of four in the
// order the instructions take them (ABEF and CDGH); each group of four rounds adds its constants to
// four message words, and the message words after the first sixteen come from the earlier ones.
__attribute__((target("sha,sse4.1,ssse3"))) void ShaInstructionBlocks(std::uint32_t* state, const std::uint8_t* data,
                                                                      std::size_t count) {
  const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  // state_ holds A..H in order; these shuffles regroup them into the ABEF and CDGH lanes, and the
  // shuffles after the loop undo this, so state_ keeps the portable layout between calls.
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; count > 0; --count, data += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i) {
      // Each 16 bytes become four message words, the shuffle giving each word the big-endian order
      // that Block builds with shifts.
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteOrder);
    }
    for (int group = 0; group < 16; ++group) {
      // w is a ring of four: from group 4 on, the entry holding words t-16 .. t-13 is overwritten
      // with words t .. t+3.
      __m128i& words = w[group % 4];
      if (group >= 4) {
        // w[t] = sigma1(w[t-2]) + w[t-7] + sigma0(w[t-15]) + w[t-16], four at a time.
        const __m128i& w16 = words;                 // w[t-16 ..]
        const __m128i& w12 = w[(group + 1) % 4];    // w[t-12 ..]
        const __m128i& w8 = w[(group + 2) % 4];     // w[t-8 ..]
        const __m128i& w4 = w[(group + 3) % 4];     // w[t-4 ..]
        __m128i next = _mm_sha256msg1_epu32(w16, w12);
        next = _mm_add_epi32(next, _mm_alignr_epi8(w4, w8, 4));
        words = _mm_sha256msg2_epu32(next, w4);
      }
      __m128i sum = _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * group)));
      // Each call runs two rounds and leaves the earlier A, B, E, F as C, D, G, H, so its result
      // goes into the lane the next call reads as ABEF. The 0x0E shuffle brings the third and
      // fourth sums down for the second pair of rounds.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sum);
      sum = _mm_shuffle_epi32(sum, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, sum);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

// Set during static initialization, so the processor is asked once per run.
const bool kShaInstructions = ProcessorHasShaInstructions();
#endif

}  // namespace

bool TSha256::UseProcessorInstructions = true;

bool TSha256::ProcessorInstructionsAvailable() {
#if defined(__x86_64__) || defined(__i386__)
  return kShaInstructions;
#else
  return false;
#endif
}

void TSha256::Blocks(const std::uint8_t* data, std::size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (kShaInstructions && UseProcessorInstructions) {
    ShaInstructionBlocks(state_, data, count);
    return;
  }
#endif
  for (; count > 0; --count, data += 64) Block(data);
}

TSha256::TSha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void TSha256::Block(const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d;
  state_[4] += e, state_[5] += f, state_[6] += g, state_[7] += h;
}

void TSha256::Update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  length_ += size;
  if (size == 0) return;  // (an empty update may come with no buffer at all)
  if (buffered_ > 0) {
    // First this tops up a partial block. Example: with 60 bytes buffered and 70 new ones, 4
    // complete the block, which is compressed; of the remaining 66, one block is read straight
    // from the input and 2 bytes are left in buffer_.
    const std::size_t take = size < 64 - buffered_ ? size : 64 - buffered_;
    std::memcpy(buffer_ + buffered_, bytes, take);
    buffered_ += take, bytes += take, size -= take;
    if (buffered_ < 64) return;
    Blocks(buffer_, 1);
    buffered_ = 0;
  }
  const std::size_t whole = size / 64;
  if (whole > 0) Blocks(bytes, whole);
  bytes += whole * 64, size -= whole * 64;
  if (size > 0) std::memcpy(buffer_, bytes, size);
  buffered_ = size;
}

TSha256::Digest TSha256::Final() {
  // The bit count is taken before the padding's Update adds to length_.
  const std::uint64_t bits = length_ * 8;
  std::uint8_t pad[72] = {0x80};
  // One 0x80, zeros up to 56 bytes into a block, then the length in bits, big-endian.
  const std::size_t zeros = (buffered_ < 56 ? 56 - buffered_ : 120 - buffered_);
  for (int i = 0; i < 8; ++i) pad[zeros + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Update(pad, zeros + 8);
  Digest digest;
  for (int i = 0; i < 8; ++i) {
    // Each state word goes out big-endian, word 0 first.
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
  }
  return digest;
}

TSha256::Digest TSha256::Of(const void* data, std::size_t size) {
  TSha256 hash;
  hash.Update(data, size);
  return hash.Final();
}

std::string HexDigest(const TSha256::Digest& digest) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : digest) {
    // The high half-byte comes first, so the byte 0x3A gives "3A".
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}
