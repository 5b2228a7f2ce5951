// The file formats of the pack container, in one place: the compressed stream, the hash index
// stream, the pack region and the executable trailer. Writers and readers (the pack class,
// packtool, the packager, the start-up reader) all take their layouts and constants from here.
//
// The constants below are a file format. They were chosen once and never change: every pack
// ever written must stay readable by every later build.
//
// Executable with a pack (Installer.exe, UnInstall.exe), F bytes:
//
//   0 .. S            program image (a byte copy of the bare program)
//   S .. F-12         pack region
//   F-12              int64  pack start S
//   F-4               uint32 mode magic (kMagicInstaller / kMagicInPlace / kMagicUninstaller)
//
// Pack region, version 3.0 (2.0 has the same layout; 1.0 ends with a bare PackTail after the
// directory), all integers little-endian, offsets relative to S:
//
//   0 .. D            payloads, back to back, in entry order
//   D ..              directory: per entry a counted name (scrambled) + 28-byte TFilePackEntry
//   E-1088-H .. E-1088  hash index stream (H bytes)
//   E-1088 .. E       PackHeaderBlock:
//                       0    32   marker: kPackMarker scrambled (size 32, key HeaderKey)
//                       32    4   H, index stream size
//                       36  256   salt (random bytes 0..254)
//                       292 768   reserved, zero
//                       1060 28   PackTail: signature[16], int32 entry count, int64 D
//
// Compressed stream:
//
//   0   uint32 kCompressedStreamMagic   (absent in the older form: the size comes first)
//   4   uint32 flags (bit 0: 16-bit block data counts)
//   8   uint32 uncompressed size
//   12  blocks: pair table, data count (16 or 32 bits), packed bytes
//
// Hash index stream:
//
//   0   char[16] signature "HashVer1.3" + zeros (readers accept 1.2 too, any letter case)
//   16  int32 bucket count, int32 entry count, uint32 store size, uint32 blob size
//   32  blob: the plain index compressed, then scrambled with kIndexScrambleKey
#pragma once

#include <cstdint>

namespace packformat {

// --- Scrambler constants --------------------------------------------------------------------
constexpr std::uint32_t kScrambleMask = 0x3A6C95D1u;
constexpr std::uint32_t kScrambleSeed = 0x71B4E2C9u;
constexpr std::uint32_t kScrambleStep = 0x9E3779B9u;
constexpr std::uint8_t kNameScrambleParameter = 0x5Bu;
constexpr std::uint32_t kFixedNameKey = 0x2D8F4A63u;
constexpr std::uint32_t kIndexScrambleKey = 0x6C1E9B35u;
constexpr std::uint32_t kHeaderKeyMask = 0x7FFFFFFFu;

// 32 single-byte characters, no zero byte.
constexpr char kPackMarker[] = "InstallerKit.FilePack.Marker.v30";
static_assert(sizeof(kPackMarker) == 33, "the pack marker is 32 characters");

// --- Compressed stream ------------------------------------------------------------------------
constexpr std::uint32_t kCompressedStreamMagic = 0xFF435031u;
constexpr std::uint32_t kCompressedFlag16BitCounts = 1u;
constexpr std::uint32_t kCompressedHeaderSize = 12;
constexpr std::uint32_t kMaxExpandedSize = 0x20000000u;  // 512 MiB
constexpr int kBlockSize = 8192;
constexpr int kPairHashSize = 8192;
constexpr int kMaxDistinctPerBlock = 200;
constexpr int kExpandStackSize = 256;
// The most bytes one byte of a compressed stream can stand for, rounded up; a stream of n bytes
// never expands to more than n times this, so a larger declared size cannot be true. Why:
// - a block writes at most kBlockSize bytes: the compressor never reads more into one block, and
//   the reader refuses a block that writes more;
// - a block whose table holds p pair codes takes at least 2p + 1 bytes of table (two per pair
//   entry, one group byte), 2 bytes of data count (4 in the older form) and k packed bytes;
// - a code that contains itself is refused, so codes nest at most p deep and one packed byte
//   stands for at most 2^p bytes: the block writes at most min(8192, k * 2^p) bytes.
// For each p the ratio is highest at k = 8192 / 2^p, 8192 / (3 + 2p + 8192 / 2^p); over all p it
// is highest at p = 11 or 12, 8192 / 29 = 282.5. The stream header only lowers it. (The
// compressor's densest block, 8192 equal bytes, takes 32 bytes: a ratio of 256.)
constexpr std::uint32_t kLargestExpansionRatio = 283;

// --- Hash index stream ------------------------------------------------------------------------
constexpr int kHashHeaderSize = 32;
constexpr int kHashSignatureSize = 16;
constexpr char kHashSignature13[] = "HashVer1.3";
constexpr int kPackBuckets = 256;
constexpr int kMaxHashEntries = 65535;
constexpr int kHashCacheSlots = 32;

// --- Pack region ------------------------------------------------------------------------------
constexpr int kEntryRecordSize = 28;
constexpr int kPackTailSize = 28;
constexpr int kPackHeaderBlockSize = 1088;
constexpr int kSaltSize = 256;
constexpr int kHeaderMarkerOffset = 0;
constexpr int kHeaderIndexSizeOffset = 32;
constexpr int kHeaderSaltOffset = 36;
constexpr int kHeaderReservedOffset = 292;
constexpr int kHeaderReservedSize = 768;
constexpr int kHeaderTailOffset = 1060;
constexpr int kPackSignatureSize = 16;
constexpr char kPackSignature10[] = "FilePackVer1.0";
constexpr char kPackSignature20[] = "FilePackVer2.0";
constexpr char kPackSignature30[] = "FilePackVer3.0";
constexpr std::uint32_t kChecksumLimit = 0x1000000u;  // checksums are verified below 16 MiB

// --- Executable trailer -----------------------------------------------------------------------
constexpr int kTrailerSize = 12;
constexpr std::uint32_t kMagicInstaller = 0xFE482E56u;    // settings and pictures in the pack
constexpr std::uint32_t kMagicInPlace = 0xFE482E57u;      // runs in place, Data\ beside it
constexpr std::uint32_t kMagicUninstaller = 0xFE482E58u;  // UnInstall.exe

}  // namespace packformat
