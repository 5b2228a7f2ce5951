#include "pack/ExeTrailer.h"

#include "pack/PackFormat.h"

using namespace packformat;

bool ReadExeTrailer(TStream& file, ExeTrailer& trailer) {
  const std::int64_t size = file.Size();
  if (size < kTrailerSize) return false;
  std::uint8_t bytes[kTrailerSize];
  file.Seek(size - kTrailerSize);
  file.ReadExact(bytes, sizeof bytes);
  trailer.packStart = static_cast<std::int64_t>(GetU64(bytes));
  trailer.magic = GetU32(bytes + 8);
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
