/*
 * Reads the product of a single-file release. It looks up the catalogue entry in the settings pack
 * and decodes it, then opens the product region the catalogue describes over a new stream of the
 * file. A missing catalogue leaves present false. Any later failure leaves present true with
 * problem set and no region.
 */
#include "tools/packtool/ProductView.h"

#include "platform/Platform.h"

namespace packtool {

std::uint64_t ProductView::Bytes() const {
  std::uint64_t total = 0;
  // Bytes adds up file sizes; Entries adds up piece counts.
  for (const TProductFile& f : catalog.files) total += f.size;
  return total;
}

std::uint64_t ProductView::Entries() const {
  std::uint64_t total = 0;
  for (const TProductFile& f : catalog.files) total += f.pieceCount;
  return total;
}

ProductView OpenProduct(const std::string& path, TFilePack& pack) {
  ProductView view;
  const int index = pack.IndexOf(kProductCatalogName);
  // No catalogue means a medium release: present stays false and problem stays empty.
  if (index < 0) return view;
  view.present = true;
  const std::unique_ptr<TMemoryStream> entry = pack.GetEntry(index);
  if (!entry) {
    view.problem = "the catalogue (" + std::string(kProductCatalogName) + ") does not expand";
    return view;
  }
  if (!DecodeProductCatalog(entry->Memory(), entry->Bytes().size(), view.catalog)) {
    view.problem = "the catalogue (" + std::string(kProductCatalogName) + ") is not well-formed";
    return view;
  }
  // The region is read through a stream of the file held for the view's life.
  std::shared_ptr<TStream> host = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  // The region is placed just before the settings pack, at pack.RegionStart.
  auto region = std::make_unique<TProductRegion>(std::move(host), pack.RegionStart(), view.catalog);
  if (region->OpenFailed()) {
    view.problem = "the product region (" + std::to_string(view.catalog.regionSize) + " bytes before the settings pack) "
                   "does not open as a pack";
    return view;
  }
  // The region is kept only on success, so it is null on every path that sets problem.
  view.region = std::move(region);
  return view;
}

}  // namespace packtool
