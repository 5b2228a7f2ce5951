#include <ostream>
#include <vector>

#include "common/PathParts.h"
#include "platform/LinkBelow.h"
#include "platform/Platform.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/EntryRefusal.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/ProductView.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

// Writes an accepted entry as a new file below root; false, reported, when it cannot.
bool WriteEntry(const std::string& root, const AcceptedEntry& entry, const std::string& shown, std::ostream& out,
                std::ostream& err) {
  const std::string target = root + entry.relative;
  const std::string parent = FolderPartAtBackslash(target);
  if (!parent.empty() && !Platform().CreateFolders(parent)) {
    err << "packtool: cannot create folder " << ShownPath(parent) << "\n";
    return false;
  }
  try {
    // A new file only: an existing one (or a link of that name) is never written into.
    auto file = Platform().OpenFile(target, FileMode::CreateNew, FileShare::DenyWrite);
    if (!entry.payload->Bytes().empty()) file->Write(entry.payload->Memory(), entry.payload->Bytes().size());
  } catch (const EStreamError& e) {
    err << "refused: " << shown << ": " << ShownPath(e.what()) << "\n";
    return false;
  }
  out << ShownPath(target) << "\n";
  return true;
}

// Writes product file i as a new file below root, its name as the medium spelt it, streamed from
// the region (its bytes checked as they are read); false, reported, when it is refused or damaged.
// A file found damaged part-way is removed again.
bool WriteProductFile(ProductView& product, std::size_t i, const std::string& root, ExtractionSoFar& soFar,
                      std::ostream& out, std::ostream& err) {
  const TProductFile& f = product.catalog.files[i];
  const std::string shown = ShownPath(f.name);
  std::string relative;
  if (const auto refusal = RefuseName(f.name, soFar, relative)) {
    err << RefusalLine(shown, *refusal) << "\n";
    return false;
  }
  if (!NoLinkBelow(root, relative)) {
    err << RefusalLine(shown, {RefusalKind::LinkOnWay, std::string()}) << "\n";
    return false;
  }
  const std::string target = root + relative;
  const std::string parent = FolderPartAtBackslash(target);
  if (!parent.empty() && !Platform().CreateFolders(parent)) {
    err << "packtool: cannot create folder " << ShownPath(parent) << "\n";
    return false;
  }
  std::unique_ptr<TStream> file;
  try {
    file = Platform().OpenFile(target, FileMode::CreateNew, FileShare::DenyWrite);
  } catch (const EStreamError& e) {
    err << "refused: " << shown << ": " << ShownPath(e.what()) << "\n";
    return false;
  }
  try {
    const std::unique_ptr<TStream> source = product.region->Open(i);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::size_t got; (got = source->Read(buffer.data(), buffer.size())) > 0;) file->Write(buffer.data(), got);
    // The time the file had on the medium, where the platform can set it (0: none was known).
    if (f.lastWrite != 0) file->SetLastWriteTime(f.lastWrite);
  } catch (const EStreamError& e) {
    file.reset();
    Platform().RemoveFile(target);
    err << "damaged: product file " << shown << ": " << Shown(e.what()) << "\n";
    return false;
  }
  out << ShownPath(target) << "\n";
  return true;
}

}  // namespace

int ExtractCommand(const std::string& path, const std::string& folder, std::ostream& out, std::ostream& err) {
  auto pack = OpenPack(path, LocateRegion(path), err);
  if (!pack) return 1;
  const std::string root = WithTrailingBackslash(folder);
  int failures = 0;
  ExtractionSoFar soFar;
  for (int i = 0; i < pack->EntryCount(); ++i) {
    const std::string shown = ShownPath(pack->Name(i));
    AcceptedEntry entry;
    if (const auto refusal = RefuseEntry(*pack, i, root, soFar, entry)) {
      err << RefusalLine(shown, *refusal) << "\n";
      ++failures;
      continue;
    }
    if (!WriteEntry(root, entry, shown, out, err)) ++failures;
  }
  // A single-file release's product, beside the settings' entries.
  ProductView product = OpenProduct(path, *pack);
  if (product.present && !product.problem.empty()) {
    err << "damaged: product: " << product.problem << "\n";
    ++failures;
  } else {
    for (std::size_t i = 0; i < product.catalog.files.size(); ++i) {
      if (!WriteProductFile(product, i, root, soFar, out, err)) ++failures;
    }
  }
  return failures ? 1 : 0;
}

}  // namespace packtool
