#include <ostream>

#include "common/PathParts.h"
#include "platform/Platform.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/EntryRefusal.h"
#include "tools/packtool/PackRegion.h"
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
  return failures ? 1 : 0;
}

}  // namespace packtool
