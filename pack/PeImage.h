// The few fields of a Windows program's headers that code signing touches. A signing tool pads the
// file with zeros to a multiple of 8 bytes, appends a certificate table and records it in the
// optional header's security directory (data directory 4, whose "virtual address" is a file
// offset); it also rewrites the header checksum. Generated programs must find their trailer before
// such a table, and a program image copied out of a signed file must not name a table it no
// longer carries.
//
//   0x00   "MZ"              0x3C  uint32 e_lfanew (offset of the PE signature)
//   e_lfanew       "PE\0\0"
//   e_lfanew + 4   COFF header, 20 bytes; uint16 Machine at +0, SizeOfOptionalHeader at +16
//   e_lfanew + 24  optional header: uint16 magic 0x10B (PE32) or 0x20B (PE32+); uint32 CheckSum
//                  at +64; NumberOfRvaAndSizes at +92 (PE32) or +108 (PE32+), then the data
//                  directories, 8 bytes each (uint32 address, uint32 size)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/Stream.h"

namespace pe {

// How much of a file's beginning is read for its headers; headers beyond it are not looked for.
constexpr std::size_t kHeadLimit = 64 * 1024;
constexpr int kSecurityDirectory = 4;

struct Headers {
  std::size_t checksumOffset = 0;       // file offset of the optional header's CheckSum
  std::size_t securityEntryOffset = 0;  // file offset of data directory 4 (address, size)
  std::size_t headersEnd = 0;           // first byte after the optional header
  std::uint32_t certificateOffset = 0;  // the security directory's address: a file offset
  std::uint32_t certificateSize = 0;
  std::uint16_t machine = 0;  // the COFF header's Machine: 0x14C i386, 0x8664 x86-64
};

// Parses the headers from the first bytes of a file (at most kHeadLimit are looked at); false when
// they are not a PE program's headers, lie outside head, or have fewer than five data directories.
bool ParseHeaders(const std::uint8_t* head, std::size_t size, Headers& headers);

// The headers of a stream's file (its first kHeadLimit bytes); false as ParseHeaders.
bool ReadHeaders(TStream& file, Headers& headers);

// Where a signed file's certificate table lies.
struct CertificateTable {
  bool named = false;  // the security directory names a table (address or size non-zero)
  bool atEnd = false;  // it lies after the headers and ends exactly at the end of the file
  std::int64_t offset = 0;
  std::int64_t size = 0;
};

// The security directory of a file; a file that is no PE program names no table.
CertificateTable ReadCertificateTable(TStream& file);

// Makes a program image copied out of a (possibly signed) file a well-formed unsigned program: when
// its security directory names a table, a table that ends at the end of the image is cut off (the
// signing tool's zero padding before it stays), the directory entry is cleared and the header
// checksum set to zero (no checksum is required of programs; the old one no longer fits).
// An image whose directory names no table, or that is no PE program, stays as it is. True when
// the image was changed.
bool UnsignImage(std::vector<std::uint8_t>& image);

}  // namespace pe
