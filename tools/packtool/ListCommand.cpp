/*
 * Lists a pack's entries, one line each with payload and stored sizes, the compressed and
 * scrambled flags and the state of the stored bytes. For a single-file release it then lists the
 * product's files with their sizes and piece counts. It exits 1 when the pack or the product does
 * not open.
 */
#include <cstdio>
#include <ostream>

#include "tools/packtool/Commands.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/ProductView.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

const char* StateText(StoredState state) {
  switch (state) {
    case StoredState::Ok: return "ok";
    case StoredState::Unchecked: return "unchecked";
    case StoredState::Damaged: return "DAMAGED";
    case StoredState::Outside: return "OUTSIDE";
  }
  // Reached only for a value outside the four states.
  return "?";
}

}  // namespace

int ListCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  auto pack = OpenPack(path, LocateRegion(path), err);
  if (!pack) return 1;
  out << "   payload     stored  flags checksum  name\n";
  for (int i = 0; i < pack->EntryCount(); ++i) {
    const TFilePackEntry& e = pack->Entry(i);
    char line[64];
    // Each field has a fixed width, so at most 39 characters come out while both sizes fit in ten
    // digits, and the 64-byte buffer leaves room for the terminator.
    std::snprintf(line, sizeof line, "%10u %10u  %c%c    %-9s ", e.payloadSize, e.storedSize, e.compressed ? 'C' : '-',
                  e.scrambled ? 'S' : '-', StateText(pack->CheckStored(i)));
    out << line << ShownPath(pack->Name(i)) << "\n";
  }
  out << pack->EntryCount() << " entries (C compressed, S scrambled)\n";
  // The product of a single-file release, by the names the medium gave its files.
  const ProductView product = OpenProduct(path, *pack);
  if (!product.present) return 0;
  if (!product.problem.empty()) {
    err << "packtool: " << ShownPath(path) << ": product: " << product.problem << "\n";
    return 1;
  }
  out << "\nproduct files:\n        size  pieces  name\n";
  for (const TProductFile& f : product.catalog.files) {
    char line[48];
    std::snprintf(line, sizeof line, "%12llu %7u  ", static_cast<unsigned long long>(f.size), f.pieceCount);
    out << line << ShownPath(f.name) << "\n";
  }
  out << product.catalog.files.size() << " product files, " << product.Bytes() << " bytes in " << product.Entries()
      << " entries\n";
  return 0;
}

}  // namespace packtool
