#include <map>
#include <ostream>

#include "tools/packtool/Commands.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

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
  if (damaged) {
    err << ShownPath(path) << ": " << damaged << " problem(s) in " << pack->EntryCount() << " entries\n";
    return 1;
  }
  out << ShownPath(path) << ": " << pack->EntryCount() << " entries OK\n";
  return 0;
}

}  // namespace packtool
