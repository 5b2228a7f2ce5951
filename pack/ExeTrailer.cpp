#include "pack/ExeTrailer.h"

#include "pack/PackFormat.h"
#include "pack/PeImage.h"

using namespace packformat;

namespace {

// A signing tool aligns the certificate table to 8 bytes with zeros.
constexpr int kMaxSignaturePadding = 7;

ExeTrailer TrailerAt(TStream& file, std::int64_t offset) {
  std::uint8_t bytes[kTrailerSize];
  file.Seek(offset);
  file.ReadExact(bytes, sizeof bytes);
  ExeTrailer trailer;
  trailer.packStart = static_cast<std::int64_t>(GetU64(bytes));
  trailer.magic = GetU32(bytes + 8);
  trailer.offset = offset;
  return trailer;
}

// The trailer before a certificate table that starts at tableOffset: the first of the 8 possible
// paddings whose bytes are all zero and whose trailer carries a known magic. The magic's last
// byte is never zero, so a shorter padding than the real one cannot match.
bool TrailerBeforeTable(TStream& file, std::int64_t tableOffset, ExeTrailer& trailer) {
  constexpr int kSpan = kTrailerSize + kMaxSignaturePadding;
  const std::int64_t spanStart = tableOffset > kSpan ? tableOffset - kSpan : 0;
  const int spanSize = static_cast<int>(tableOffset - spanStart);
  std::uint8_t bytes[kSpan];
  file.Seek(spanStart);
  file.ReadExact(bytes, static_cast<std::size_t>(spanSize));
  for (int padding = 0; padding <= kMaxSignaturePadding && padding + kTrailerSize <= spanSize; ++padding) {
    if (padding > 0 && bytes[spanSize - padding] != 0) return false;
    const std::uint8_t* at = bytes + spanSize - padding - kTrailerSize;
    if (IsKnownMagic(GetU32(at + 8))) {
      trailer.packStart = static_cast<std::int64_t>(GetU64(at));
      trailer.magic = GetU32(at + 8);
      trailer.offset = tableOffset - padding - kTrailerSize;
      trailer.beforeSignature = true;
      return true;
    }
  }
  return false;
}

}  // namespace

std::int64_t ExeTrailer::End() const { return offset + kTrailerSize; }

bool ReadExeTrailer(TStream& file, ExeTrailer& trailer) {
  const std::int64_t size = file.Size();
  if (size < kTrailerSize) return false;
  trailer = TrailerAt(file, size - kTrailerSize);
  if (IsKnownMagic(trailer.magic)) return true;
  const pe::CertificateTable table = pe::ReadCertificateTable(file);
  if (table.atEnd) TrailerBeforeTable(file, table.offset, trailer);
  return true;
}

void AppendExeTrailer(TStream& file, const ExeTrailer& trailer) {
  std::uint8_t bytes[kTrailerSize];
  PutU64(bytes, static_cast<std::uint64_t>(trailer.packStart));
  PutU32(bytes + 8, trailer.magic);
  file.Seek(file.Size());
  file.Write(bytes, sizeof bytes);
}

bool IsKnownMagic(std::uint32_t magic) {
  return magic == kMagicInstaller || magic == kMagicInPlace || magic == kMagicUninstaller;
}

std::string DescribeMagic(std::uint32_t magic) {
  switch (magic) {
    case kMagicInstaller: return "installer: relaunches from a temporary copy (mode 255), which runs from its pack (mode 1)";
    case kMagicInPlace: return "installer run in place (mode 2), Data tree read from beside it, pack ignored";
    case kMagicUninstaller: return "uninstaller: relaunches from a temporary copy (mode 255), which uninstalls (mode 5)";
    default: return "no trailer: a bare program (packager question, modes 0 or 10) or a bare pack";
  }
}
