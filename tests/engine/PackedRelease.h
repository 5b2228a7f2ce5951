// A single-file release made in the sandbox from a medium folder, for the engine tests that install
// from the pack: a stand-in program image, then the product region written by WriteProductRegion
// (the settings pack and the trailer that would follow it do not concern the engine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProductSource.h"
#include "pack/ProductCatalog.h"

struct TPackedRelease {
  std::string file;              // the started file, a Windows path of the sandbox
  std::int64_t regionStart = 0;  // where the product region starts in it
  TProductCatalog catalog;
};

// The files below mediumRoot (ending with "\"), relative to it, in the order the medium lists a
// folder.
std::vector<std::string> MediumFiles(const std::string& mediumRoot);

// Packs every file below mediumRoot, each with its last-write time, into a new startedFile.
TPackedRelease PackMedium(const std::string& mediumRoot, const std::string& startedFile,
                          std::uint64_t pieceSize = kDefaultPieceSize);

// The pack source over the release, the started file held open as the installer holds it, or read
// through host when one is given.
std::shared_ptr<IProductSource> OpenPackSource(const TPackedRelease& release, std::shared_ptr<TStream> host = nullptr);

// Where the stored bytes of piece `piece` of the catalogue's file `file` lie in the started file:
// their offset and size.
std::pair<std::int64_t, std::int64_t> StoredPiece(const TPackedRelease& release, std::size_t file, std::uint32_t piece);

// The index of the catalogue's file with that name (as packed); fails the test when there is none.
std::size_t CatalogIndex(const TPackedRelease& release, const std::string& name);
