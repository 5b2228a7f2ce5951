#include <cstdio>
#include <ostream>

#include "tools/packtool/Commands.h"
#include "tools/packtool/PackRegion.h"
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
    std::snprintf(line, sizeof line, "%10u %10u  %c%c    %-9s ", e.payloadSize, e.storedSize, e.compressed ? 'C' : '-',
                  e.scrambled ? 'S' : '-', StateText(pack->CheckStored(i)));
    out << line << ShownPath(pack->Name(i)) << "\n";
  }
  out << pack->EntryCount() << " entries (C compressed, S scrambled)\n";
  return 0;
}

}  // namespace packtool
