// The executable trailer and the program headers around it, on any bytes taken as a whole file:
// where the trailer is read from, the certificate table, and the cleaning of a program image.
// What must hold whatever the bytes: nothing is read outside the file, a trailer read before a
// certificate table really sits before that table with zeros only between them, and a cleaned
// image is an unsigned program that differs from the old one only in the two cleared fields.
#include <algorithm>
#include <cstring>

#include "common/Stream.h"
#include "fuzz/FuzzSupport.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"

namespace {

void CheckTrailer(const std::uint8_t* data, std::size_t size) {
  TMemoryStream file(data, size);
  ExeTrailer trailer;
  const bool read = ReadExeTrailer(file, trailer);
  FUZZ_CHECK(read == (size >= packformat::kTrailerSize));
  if (!read) return;
  const auto fileSize = static_cast<std::int64_t>(size);
  FUZZ_CHECK(trailer.offset >= 0 && trailer.End() <= fileSize);
  const std::uint8_t* at = data + trailer.offset;
  FUZZ_CHECK(trailer.packStart == static_cast<std::int64_t>(GetU64(at)) && trailer.magic == GetU32(at + 8));
  const bool lastIsKnown = IsKnownMagic(GetU32(data + size - 4));
  if (!trailer.beforeSignature) {
    FUZZ_CHECK(trailer.offset == fileSize - packformat::kTrailerSize);
    return;
  }
  FUZZ_CHECK(!lastIsKnown && IsKnownMagic(trailer.magic));
  const pe::CertificateTable table = pe::ReadCertificateTable(file);
  FUZZ_CHECK(table.named && table.atEnd && table.offset + table.size == fileSize);
  FUZZ_CHECK(table.offset >= trailer.End() && table.offset - trailer.End() <= 7);
  FUZZ_CHECK(std::all_of(data + trailer.End(), data + table.offset, [](std::uint8_t b) { return b == 0; }));
}

void CheckUnsign(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(data, data + size);
  pe::Headers before;
  const bool parsed = pe::ParseHeaders(data, size, before);
  const bool changed = pe::UnsignImage(image);
  if (!changed) {
    FUZZ_CHECK(image.size() == size && (size == 0 || std::memcmp(image.data(), data, size) == 0));
    FUZZ_CHECK(!parsed || (before.certificateOffset == 0 && before.certificateSize == 0));
    return;
  }
  FUZZ_CHECK(parsed && image.size() <= size);
  // Only a table after the headers that ends with the image is cut off.
  if (image.size() < size) {
    FUZZ_CHECK(image.size() == before.certificateOffset && image.size() >= before.headersEnd);
    FUZZ_CHECK(std::uint64_t{before.certificateOffset} + before.certificateSize == size);
  }
  pe::Headers after;
  FUZZ_CHECK(pe::ParseHeaders(image.data(), image.size(), after));
  FUZZ_CHECK(after.certificateOffset == 0 && after.certificateSize == 0);
  FUZZ_CHECK(GetU32(image.data() + after.checksumOffset) == 0);
  for (std::size_t i = 0; i < image.size(); ++i) {
    const bool cleared = (i >= after.securityEntryOffset && i < after.securityEntryOffset + 8) ||
                         (i >= after.checksumOffset && i < after.checksumOffset + 4);
    FUZZ_CHECK(cleared || image[i] == data[i]);
  }
  FUZZ_CHECK(!pe::UnsignImage(image));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckTrailer(data, size);
  CheckUnsign(data, size);
  return 0;
}
