// Small Windows programs for the tests of signed files and the fuzz seeds: just the headers a
// signing tool reads and writes (no sections), and a signature laid out as a signing tool lays it
// out: zero padding, a certificate table at the end, recorded in data directory 4.
#pragma once

#include <cstdint>
#include <vector>

#include "common/Stream.h"

namespace testpe {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSignatureOffset = 0x80;  // e_lfanew
constexpr std::uint32_t kOptionalHeader = kSignatureOffset + 24;
constexpr std::uint32_t kChecksum = kOptionalHeader + 64;

inline std::uint32_t SecurityEntry(bool pe32Plus) { return kOptionalHeader + (pe32Plus ? 112 : 96) + 4 * 8; }

// A program of size bytes (at least 0x200): DOS header, PE signature, COFF header, an optional
// header with 16 data directories, a non-zero checksum, then filler bytes that are never zero.
inline Bytes Program(std::size_t size = 1024, bool pe32Plus = false) {
  Bytes b(size < 0x200 ? 0x200 : size, 0);
  for (std::size_t i = 0x200; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(1 + i % 251);
  b[0] = 'M';
  b[1] = 'Z';
  PutU32(&b[0x3C], kSignatureOffset);
  b[kSignatureOffset] = 'P';
  b[kSignatureOffset + 1] = 'E';
  PutU16(&b[kSignatureOffset + 4], pe32Plus ? 0x8664 : 0x14C);   // machine
  PutU16(&b[kSignatureOffset + 20], pe32Plus ? 112 + 128 : 96 + 128);  // SizeOfOptionalHeader
  PutU16(&b[kOptionalHeader], pe32Plus ? 0x20B : 0x10B);
  PutU32(&b[kChecksum], 0x1234ABCDu);
  PutU32(&b[kOptionalHeader + (pe32Plus ? 108 : 92)], 16);  // NumberOfRvaAndSizes
  return b;
}

// Appends padding zero bytes and a certificate table of tableSize bytes (a WIN_CERTIFICATE header,
// then filler), records the table in the security directory and changes the checksum, as a
// signing tool does. Returns the table's offset.
inline std::uint32_t Sign(Bytes& file, int padding, std::uint32_t tableSize = 64, bool pe32Plus = false) {
  file.insert(file.end(), static_cast<std::size_t>(padding), 0);
  const auto offset = static_cast<std::uint32_t>(file.size());
  Bytes table(tableSize, 0x5A);
  PutU32(table.data(), tableSize);
  PutU16(table.data() + 4, 0x0200);  // revision
  PutU16(table.data() + 6, 0x0002);  // PKCS#7 signed data
  file.insert(file.end(), table.begin(), table.end());
  PutU32(&file[SecurityEntry(pe32Plus)], offset);
  PutU32(&file[SecurityEntry(pe32Plus) + 4], tableSize);
  PutU32(&file[kChecksum], 0x0BADC0DEu);
  return offset;
}

// The 12 bytes of a trailer.
inline Bytes Trailer(std::int64_t packStart, std::uint32_t magic) {
  Bytes b(12);
  PutU64(b.data(), static_cast<std::uint64_t>(packStart));
  PutU32(b.data() + 8, magic);
  return b;
}

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace testpe
