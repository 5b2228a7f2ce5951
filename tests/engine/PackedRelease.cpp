/*
 * Builds a single-file release in the sandbox from a medium folder and gives the engine tests ways
 * to read it back. PackMedium lists the medium's files through MediumFiles, writes a leading
 * program image and then the product region, and returns the file's path, the region's start and
 * the catalogue. OpenPackSource, StoredPiece and CatalogIndex all work only from that returned
 * TPackedRelease. Both readers take the region's end as regionStart plus catalog.regionSize, so
 * the catalogue must match the bytes written, which PackMedium checks.
 */
#include "tests/engine/PackedRelease.h"

#include <gtest/gtest.h>

#include <array>

#include "common/PathParts.h"
#include "engine/InstallList.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"

// The medium's own expansion returns each name prefixed with the last level, so for "D:\Setup\"
// the level "Setup\" is cut off each name, leaving, say, "ReadMe.txt".
std::vector<std::string> MediumFiles(const std::string& mediumRoot) {
  // The medium's own expansion of its folder, seen from the level above.
  const std::string folder = WithoutTrailingBackslash(mediumRoot);
  const std::string above = FolderPart(folder);
  const std::string level = NamePart(folder) + "\\";
  std::vector<std::string> names = ExpandInstallPath(above, level);
  for (std::string& name : names) name.erase(0, level.size());
  return names;
}

TPackedRelease PackMedium(const std::string& mediumRoot, const std::string& startedFile, std::uint64_t pieceSize) {
  std::vector<TProductInput> inputs;
  for (const std::string& name : MediumFiles(mediumRoot)) {
    const std::string full = mediumRoot + name;
    const std::unique_ptr<TStream> file = Platform().OpenFile(full, FileMode::OpenRead, FileShare::DenyWrite);
    // The stream opened here only reads size and time and closes at the end of the iteration; the
    // factory captures the full path by value and opens the file anew on each call.
    inputs.push_back({name, static_cast<std::uint64_t>(file->Size()), file->LastWriteTime(), [full] { return Platform().OpenFile(full, FileMode::OpenRead, FileShare::DenyWrite); }});
  }
  TPackedRelease release;
  release.file = startedFile;
  auto out = Platform().OpenFile(startedFile, FileMode::Create, FileShare::Exclusive);
  const std::string image = "MZ a program image the product region follows";
  out->Write(image.data(), image.size());
  // The region starts right after the image, at the file's size so far.
  release.regionStart = out->Size();
  static const std::array<std::uint8_t, 256> salt{};
  TProductWriteOptions options;
  options.pieceSize = pieceSize;
  options.salt = salt.data();
  release.catalog = WriteProductRegion(*out, inputs, options);
  // The region must fill the file to its end, since every reader derives the region's end from
  // regionSize.
  EXPECT_EQ(out->Size(), release.regionStart + static_cast<std::int64_t>(release.catalog.regionSize));
  return release;
}

std::shared_ptr<IProductSource> OpenPackSource(const TPackedRelease& release, std::shared_ptr<TStream> host) {
  // With no host given, the started file is opened denying writes, as the installer holds it.
  if (!host) host = Platform().OpenFile(release.file, FileMode::OpenRead, FileShare::DenyWrite);
  const std::int64_t regionEnd = release.regionStart + static_cast<std::int64_t>(release.catalog.regionSize);
  auto region = std::make_shared<TProductRegion>(host, regionEnd, release.catalog);
  EXPECT_FALSE(region->OpenFailed());
  return MakePackSource(region, release.file);
}

std::pair<std::int64_t, std::int64_t> StoredPiece(const TPackedRelease& release, std::size_t file, std::uint32_t piece) {
  std::shared_ptr<TStream> host = Platform().OpenFile(release.file, FileMode::OpenRead, FileShare::DenyWrite);
  const std::int64_t regionEnd = release.regionStart + static_cast<std::int64_t>(release.catalog.regionSize);
  TFilePack pack(host, release.regionStart, regionEnd);
  EXPECT_FALSE(pack.OpenFailed);
  // A file's pieces are consecutive entries starting at its firstEntry, and an entry's dataOffset
  // counts from the region's start: with regionStart 50 and dataOffset 200 the bytes lie at 250.
  const TFilePackEntry& entry = pack.Entry(static_cast<int>(release.catalog.files[file].firstEntry + piece));
  return {release.regionStart + entry.dataOffset, entry.storedSize};
}

std::size_t CatalogIndex(const TPackedRelease& release, const std::string& name) {
  for (std::size_t i = 0; i < release.catalog.files.size(); ++i) {
    if (release.catalog.files[i].name == name) return i;
  }
  // The test goes on after the failure, so callers get index 0, the catalogue's first file.
  ADD_FAILURE() << "not in the catalogue: " << name;
  return 0;
}
