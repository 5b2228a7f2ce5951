#include "pack/PeImage.h"

#include <algorithm>

namespace pe {

namespace {

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kLfanewOffset = 0x3C;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kOptionalSizeOffset = 16;  // in the COFF header
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kChecksumOffset = 64;  // in the optional header, both kinds
constexpr std::size_t kDirectoryEntrySize = 8;

}  // namespace

bool ParseHeaders(const std::uint8_t* head, std::size_t size, Headers& headers) {
  size = std::min(size, kHeadLimit);
  if (size < kDosHeaderSize || head[0] != 'M' || head[1] != 'Z') return false;
  // All offsets below stay under kHeadLimit + a few hundred bytes: no overflow in size_t.
  const std::size_t signature = GetU32(head + kLfanewOffset);
  if (signature > size || size - signature < 4 + kCoffHeaderSize + 2) return false;
  if (head[signature] != 'P' || head[signature + 1] != 'E' || head[signature + 2] != 0 || head[signature + 3] != 0) {
    return false;
  }
  const std::size_t coff = signature + 4;
  const std::size_t optional = coff + kCoffHeaderSize;
  const std::size_t optionalSize = GetU16(head + coff + kOptionalSizeOffset);
  const std::uint16_t magic = GetU16(head + optional);
  std::size_t countOffset = 0;
  if (magic == kMagicPe32) countOffset = 92;
  else if (magic == kMagicPe32Plus) countOffset = 108;
  else return false;
  const std::size_t directories = countOffset + 4;
  const std::size_t securityEnd = directories + (kSecurityDirectory + 1) * kDirectoryEntrySize;
  // The security entry must lie inside the optional header as its size declares, and inside head.
  if (optionalSize < securityEnd || size - optional < securityEnd) return false;
  if (GetU32(head + optional + countOffset) <= static_cast<std::uint32_t>(kSecurityDirectory)) return false;
  headers.checksumOffset = optional + kChecksumOffset;
  headers.securityEntryOffset = optional + directories + kSecurityDirectory * kDirectoryEntrySize;
  headers.headersEnd = optional + optionalSize;
  headers.certificateOffset = GetU32(head + headers.securityEntryOffset);
  headers.certificateSize = GetU32(head + headers.securityEntryOffset + 4);
  headers.machine = GetU16(head + coff);
  return true;
}

bool ReadHeaders(TStream& file, Headers& headers) {
  const std::int64_t size = file.Size();
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int64_t>(size, kHeadLimit)));
  file.Seek(0);
  if (!head.empty()) file.ReadExact(head.data(), head.size());
  return ParseHeaders(head.data(), head.size(), headers);
}

CertificateTable ReadCertificateTable(TStream& file) {
  CertificateTable table;
  Headers headers;
  if (!ReadHeaders(file, headers)) return table;
  table.named = headers.certificateOffset != 0 || headers.certificateSize != 0;
  table.offset = headers.certificateOffset;
  table.size = headers.certificateSize;
  table.atEnd = headers.certificateSize != 0 && table.offset >= static_cast<std::int64_t>(headers.headersEnd) &&
                table.offset + table.size == file.Size();
  return table;
}

bool UnsignImage(std::vector<std::uint8_t>& image) {
  Headers headers;
  if (!ParseHeaders(image.data(), image.size(), headers)) return false;
  if (headers.certificateOffset == 0 && headers.certificateSize == 0) return false;
  const std::uint64_t tableEnd = std::uint64_t{headers.certificateOffset} + headers.certificateSize;
  // A table past the headers that ends with the image is the signing tool's: it goes. One that
  // lies beyond the image (cut from a signed installer) is gone already; anything else stays
  // where it is, unnamed.
  if (headers.certificateOffset >= headers.headersEnd && tableEnd == image.size()) {
    image.resize(headers.certificateOffset);
  }
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(headers.securityEntryOffset), kDirectoryEntrySize, 0);
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(headers.checksumOffset), 4, 0);
  return true;
}

}  // namespace pe
