/*
 * Builds the start-up pieces of a single-file release. ReadProductCatalog takes the catalogue
 * entry from the settings pack. RelaunchCopyBytes assembles the temporary copy's bytes without the
 * product region. OpenStartedRelease, run in that copy, reopens the started file and returns a
 * TProductRegion over it, but only once its settings pack matches the copy's own byte for byte.
 * AppendRange and SameRange are the seek-and-read helpers the last two rely on.
 */
#include "app/SingleFileRelease.h"

#include <algorithm>

#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"

namespace {

// Appends bytes [from, to) of stream to out.
void AppendRange(TStream& stream, std::int64_t from, std::int64_t to, std::vector<std::uint8_t>& out) {
  // An empty or inverted range appends nothing.
  if (to <= from) return;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(to - from));
  stream.Seek(from);
  stream.ReadExact(out.data() + start, static_cast<std::size_t>(to - from));
}

// Whether a's [aFrom, aFrom + size) and b's [bFrom, bFrom + size) hold the same bytes.
bool SameRange(TStream& a, std::int64_t aFrom, TStream& b, std::int64_t bFrom, std::int64_t size) {
  // Compares in 64 KiB blocks so memory stays fixed for any size. Each block seeks both streams
  // again, so a short read ends with false and a size of 0 gives true.
  std::vector<std::uint8_t> x(1 << 16), y(1 << 16);
  for (std::int64_t done = 0; done < size;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - done, static_cast<std::int64_t>(x.size())));
    a.Seek(aFrom + done);
    b.Seek(bFrom + done);
    if (a.Read(x.data(), n) != n || b.Read(y.data(), n) != n) return false;
    if (!std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin())) return false;
    done += static_cast<std::int64_t>(n);
  }
  return true;
}

}  // namespace

std::optional<TProductCatalog> ReadProductCatalog(TFilePack& settings, bool& damaged) {
  damaged = false;
  // A pack that failed to open or has no catalogue entry is a medium release: nothing returned,
  // damaged left false.
  if (settings.OpenFailed || settings.IndexOf(kProductCatalogName) < 0) return std::nullopt;
  const std::unique_ptr<TMemoryStream> entry = settings.GetEntryByName(kProductCatalogName);
  TProductCatalog catalog;
  // A missing entry stream or bytes that do not decode mark the catalogue damaged.
  if (!entry || !DecodeProductCatalog(entry->Bytes().data(), entry->Bytes().size(), catalog)) {
    damaged = true;
    return std::nullopt;
  }
  return catalog;
}

std::vector<std::uint8_t> RelaunchCopyBytes(TStream& image, const OwnFileFacts& facts, std::uint64_t regionSize) {
  std::vector<std::uint8_t> bytes;
  if (regionSize == 0) {
    AppendRange(image, 0, image.Size(), bytes);
    return bytes;
  }
  // facts.size is where the trailer ends, so packEnd is where the settings pack ends.
  const std::int64_t packEnd = facts.size - packformat::kTrailerSize;
  // The region must lie wholly before the pack start, and the pack start must not lie past the
  // pack end.
  if (regionSize > static_cast<std::uint64_t>(facts.packStart) || facts.packStart > packEnd) {
    throw EStreamError("the product region does not fit in front of the settings");
  }
  // With packStart 1000 and regionSize 300, imageEnd is 700. Bytes [0,700) and [1000,packEnd) are
  // kept, and the new trailer records 700 as the pack start, keeping the same magic.
  const std::int64_t imageEnd = facts.packStart - static_cast<std::int64_t>(regionSize);
  AppendRange(image, 0, imageEnd, bytes);
  AppendRange(image, facts.packStart, packEnd, bytes);
  TMemoryStream trailer;
  AppendExeTrailer(trailer, {imageEnd, facts.magic});
  bytes.insert(bytes.end(), trailer.Bytes().begin(), trailer.Bytes().end());
  return bytes;
}

std::shared_ptr<TProductRegion> OpenStartedRelease(const std::string& startedFile, TStream& ownImage,
                                                   std::int64_t ownPackStart, std::int64_t ownPackEnd,
                                                   TProductCatalog catalog) {
  if (startedFile.empty()) return nullptr;
  try {
    const std::uint32_t a = Platform().Attributes(startedFile);
    // Missing paths, directories and reparse points are refused before anything is opened.
    if (a == attr::Invalid || (a & (attr::ReparsePoint | attr::Directory))) return nullptr;
    std::shared_ptr<TStream> started = Platform().OpenFile(startedFile, FileMode::OpenRead, FileShare::DenyWrite);
    ExeTrailer trailer;
    if (!ReadExeTrailer(*started, trailer) || trailer.magic != packformat::kMagicInstaller) return nullptr;
    const std::int64_t packSize = ownPackEnd - ownPackStart;
    // The pack lengths must agree (offset minus packStart against the copy's span) before any
    // bytes are compared.
    if (packSize <= 0 || trailer.offset - trailer.packStart != packSize ||
        !SameRange(*started, trailer.packStart, ownImage, ownPackStart, packSize)) {
      return nullptr;
    }
    // The region keeps the deny-write stream open for the rest of the run.
    auto region = std::make_shared<TProductRegion>(std::move(started), trailer.packStart, std::move(catalog));
    if (region->OpenFailed()) return nullptr;
    return region;
  } catch (const EStreamError&) {
    return nullptr;
  }
}
