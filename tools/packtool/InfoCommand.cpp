/*
 * Prints what packtool can tell of a file without extracting it: its size, whether and where a
 * certificate table lies, the trailer and the region it marks, whether the region opens as a pack,
 * and for a single-file release the product region before it. The exit code is 1 when the pack or
 * the product does not open, and 0 otherwise.
 */
#include <cstdio>
#include <ostream>

#include "tools/packtool/Commands.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/ProductView.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

// Eight hex digits after 0x, such as 0x0000ABCD for 43981; 16 bytes hold those ten characters and
// the terminator.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// The version is ten times the major number plus the minor one, so 10 prints as 1.0 and 21 as 2.1.
std::string VersionText(std::uint32_t version) {
  return std::to_string(version / 10) + "." + std::to_string(version % 10);
}

// Whether the file is signed: its security directory and where the table it names lies.
void DescribeSignature(const Region& region, std::ostream& out) {
  const pe::CertificateTable& table = region.certificates;
  if (!table.named) {
    out << "signed: no\n";
    return;
  }
  const std::string where = std::to_string(table.offset) + " .. " + std::to_string(table.offset + table.size) + " (" +
                            std::to_string(table.size) + " bytes)";
  if (table.atEnd) {
    out << "signed: yes, certificate table at " << where << "\n";
  } else {
    out << "signed: the security directory names a certificate table at " << where
        << ", which does not end at the end of the file: no signature can be valid\n";
  }
  if (region.trailer.beforeSignature) {
    out << "trailer at: " << region.trailer.offset << ", before the certificate table\n";
  }
}

}  // namespace

int InfoCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  const Region region = LocateRegion(path);
  out << "file: " << ShownPath(path) << " (" << region.fileSize << " bytes)\n";
  DescribeSignature(region, out);
  if (region.hasTrailer) {
    out << "trailer: magic " << Hex(region.trailer.magic) << ", " << DescribeMagic(region.trailer.magic) << "\n";
    out << "pack start: " << region.trailer.packStart << "\n";
  } else {
    out << "trailer: none (" << DescribeMagic(region.trailer.magic) << "); the whole file is read as the region\n";
  }
  out << "region: " << region.start << " .. " << region.end << "\n";
  auto pack = OpenPack(path, region, err);
  if (!pack) {
    out << "opens as a pack: no\n";
    return 1;
  }
  out << "pack version: " << VersionText(pack->Version()) << "\n";
  out << "entries: " << pack->EntryCount() << "\n";
  // A version 1.0 pack carries no index, so IndexLoaded is not asked of it.
  if (pack->Version() == 10) out << "index: none (version 1.0)\n";
  else out << "index: " << (pack->IndexLoaded() ? "loaded" : "DOES NOT LOAD (entries cannot be found by name)") << "\n";
  out << "opens as a pack: yes\n";
  // A single-file release: the product region before the settings pack.
  const ProductView product = OpenProduct(path, *pack);
  // A pack with no product region is an ordinary release and still succeeds.
  if (!product.present) return 0;
  if (!product.problem.empty()) {
    out << "product: DOES NOT OPEN: " << product.problem << "\n";
    return 1;
  }
  out << "product: " << product.catalog.files.size() << " files, " << product.Bytes() << " bytes in "
      << product.Entries() << " entries (pieces of at most " << product.catalog.pieceSize << " bytes)\n";
  // The product region ends where the settings pack begins.
  out << "product region: " << product.RegionStart(*pack) << " .. " << pack->RegionStart() << "\n";
  return 0;
}

}  // namespace packtool
