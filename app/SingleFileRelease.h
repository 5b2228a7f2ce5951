// The start-up side of a single-file release: the started file carries the product in a region of
// its own between the program image and the settings pack (pack/ProductCatalog.h). The temporary
// copy the installer relaunches carries the program and the settings only, never the product; the
// copy reads the product from the started file by path, once that file is found to hold the same
// settings the copy carries, and checks every byte it reads against the catalogue's digests, which
// come from the copy's own pack.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RunMode.h"
#include "common/Stream.h"
#include "pack/ProductCatalog.h"

class TFilePack;
class TProductRegion;

// The catalogue of the settings pack. Nothing for a medium release (no catalogue entry); damaged
// set when the entry is there but cannot be read as a catalogue.
std::optional<TProductCatalog> ReadProductCatalog(TFilePack& settings, bool& damaged);

// The bytes of the relaunched copy of the started file (facts: its trailer, read from image). A
// medium release is copied byte for byte, as ever. A single-file release (regionSize > 0) gives the
// program image, the settings pack and a trailer that points at the settings pack's new start: the
// product stays behind, so that a release of any size starts as fast as a small one. Throws
// EStreamError when the region does not fit in front of the settings pack.
std::vector<std::uint8_t> RelaunchCopyBytes(TStream& image, const OwnFileFacts& facts, std::uint64_t regionSize);

// The product region of the started file, for the copy that runs the installation. The started
// file is opened by path, denying writes, and held by the region for the rest of the run; it must
// carry a single-file release whose settings pack is byte for byte the copy's own (ownImage's pack
// region [ownPackStart, ownPackEnd)). Null when it is not there, cannot be read, or differs.
std::shared_ptr<TProductRegion> OpenStartedRelease(const std::string& startedFile, TStream& ownImage,
                                                   std::int64_t ownPackStart, std::int64_t ownPackEnd,
                                                   TProductCatalog catalog);
