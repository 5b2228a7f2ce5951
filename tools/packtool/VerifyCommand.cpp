#include <map>
#include <vector>
#include <ostream>

#include "tools/packtool/Commands.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/ProductView.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

// Reads every product file through, which checks each of its bytes against the catalogue's
// digest; returns how many are damaged, each named on err.
int VerifyProduct(ProductView& product, std::ostream& err) {
  if (!product.problem.empty()) {
    err << "damaged: product: " << product.problem << "\n";
    return 1;
  }
  int damaged = 0;
  std::vector<std::uint8_t> buffer(1 << 20);
  for (std::size_t i = 0; i < product.catalog.files.size(); ++i) {
    try {
      const std::unique_ptr<TStream> file = product.region->Open(i);
      while (file->Read(buffer.data(), buffer.size()) > 0) {
      }
    } catch (const EStreamError& e) {
      err << "damaged: product file " << ShownPath(product.catalog.files[i].name) << ": " << Shown(e.what()) << "\n";
      ++damaged;
    }
  }
  return damaged;
}

}  // namespace

int VerifyCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  auto pack = OpenPack(path, LocateRegion(path), err);
  if (!pack) return 1;
  int damaged = 0;
  std::uint64_t spent = 0;
  std::map<std::string, int> lastByName;
  for (int i = 0; i < pack->EntryCount(); ++i) {
    const std::string& name = pack->Name(i);
    lastByName[name] = i;
    const StoredState state = pack->CheckStored(i);
    std::string problem;
    if (state == StoredState::Outside) problem = "stored bytes lie outside the pack";
    else if (state == StoredState::Damaged) problem = "checksum differs";
    else problem = ExpansionRefusal(*pack, i, spent);
    if (problem.empty()) {
      if (auto data = pack->GetEntry(i); !data) problem = "payload does not expand";
      else if (data->Size() != pack->Entry(i).payloadSize) {
        problem = "payload is " + std::to_string(data->Size()) + " bytes, the directory says " +
                  std::to_string(pack->Entry(i).payloadSize);
      }
    }
    if (!problem.empty()) {
      err << "damaged: " << ShownPath(name) << ": " << problem << "\n";
      ++damaged;
    }
  }
  if (pack->Version() != 10) {
    if (!pack->IndexLoaded()) {
      err << "damaged: the name index does not load\n";
      ++damaged;
    } else {
      for (const auto& [name, last] : lastByName) {
        if (pack->IndexOf(name) != last) {
          err << "damaged: the name index does not lead to " << ShownPath(name) << "\n";
          ++damaged;
        }
      }
    }
  }
  ProductView product = OpenProduct(path, *pack);
  if (product.present) damaged += VerifyProduct(product, err);
  const std::string productFiles =
      product.present ? " and " + std::to_string(product.catalog.files.size()) + " product files" : std::string();
  if (damaged) {
    err << ShownPath(path) << ": " << damaged << " problem(s) in " << pack->EntryCount() << " entries" << productFiles
        << "\n";
    return 1;
  }
  out << ShownPath(path) << ": " << pack->EntryCount() << " entries" << productFiles << " OK\n";
  return 0;
}

}  // namespace packtool
