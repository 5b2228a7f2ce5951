// The product files of a single-file release build, made ready for the product region's writer:
// listed, checked as lint checks them, and opened once for their sizes and last-write times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/ProductRegion.h"
#include "packager/ProductFiles.h"

// One input per listed file, in the listing's order, and its size in sizes. Throws EStreamError naming the first thing
// that keeps the product from being packed: a listing problem, a file that does not open, a name
// the catalogue cannot hold, more pieces than one pack's name index holds.
std::vector<TProductInput> ProductInputs(const TProductListing& listing, std::uint64_t pieceSize,
                                         std::vector<std::uint64_t>& sizes);
