// Reads the input as the catalogue of a single-file release (an entry of the settings pack, so
// bytes from the started file). Whatever it holds, the reader stays inside it; a catalogue it
// accepts keeps every rule the reader promises, and encodes back to exactly the input (every byte
// of the layout is a field), which then reads the same again.
#include <algorithm>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "pack/PackFormat.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy, so that the sanitizers see a read past the input's end.
  const std::vector<std::uint8_t> input(data, data + size);
  TProductCatalog catalog;
  if (!DecodeProductCatalog(input.data(), input.size(), catalog)) {
    FUZZ_CHECK(catalog.files.empty() && catalog.regionSize == 0);
    return 0;
  }
  FUZZ_CHECK(catalog.pieceSize != 0);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (const TProductFile& file : catalog.files) {
    FUZZ_CHECK(ProductNameFault(file.name) == nullptr);
    FUZZ_CHECK(file.pieceCount >= 1 && file.pieceCount == PieceCount(file.size, catalog.pieceSize));
    FUZZ_CHECK(std::uint64_t{file.firstEntry} + file.pieceCount <= packformat::kMaxHashEntries);
    ranges.emplace_back(file.firstEntry, std::uint64_t{file.firstEntry} + file.pieceCount);
  }
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i) FUZZ_CHECK(ranges[i - 1].second <= ranges[i].first);

  const std::vector<std::uint8_t> encoded = EncodeProductCatalog(catalog);
  FUZZ_CHECK(encoded == input);
  TProductCatalog again;
  FUZZ_CHECK(DecodeProductCatalog(encoded.data(), encoded.size(), again));
  FUZZ_CHECK(EncodeProductCatalog(again) == encoded);
  return 0;
}
