// The product of a single-file release as packtool reads it: the catalogue that the settings pack
// carries (entry "product\catalog") and the product region it describes, which ends where the
// settings pack starts. A medium release carries no catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"

namespace packtool {

struct ProductView {
  bool present = false;  // the settings pack carries a catalogue
  std::string problem;   // why the catalogue or the region does not open; empty when both do
  TProductCatalog catalog;
  std::unique_ptr<TProductRegion> region;  // null when there is a problem

  std::uint64_t Bytes() const;
  std::uint64_t Entries() const;
  std::int64_t RegionStart(const TFilePack& pack) const {
    return pack.RegionStart() - static_cast<std::int64_t>(catalog.regionSize);
  }
};

// Reads the product of the file at path whose settings pack is pack.
ProductView OpenProduct(const std::string& path, TFilePack& pack);

}  // namespace packtool
