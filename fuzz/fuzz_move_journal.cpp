// The journal of files moved aside, read back by the run after an interrupted one: whatever the
// bytes (anyone who can write the product folder can change them), each move read names an aside
// of the installer's own form in its original's folder, and what is read writes back to itself.
#include <string>

#include "common/PathParts.h"
#include "engine/MoveJournal.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const movejournal::TJournal journal = movejournal::ParseJournal(text);
  std::string written;
  for (const movejournal::TMove& move : journal.moves) {
    FUZZ_CHECK(!move.original.empty() && !EndsWithBackslash(move.original));
    const std::string folder = FolderPartAtBackslash(move.original);
    FUZZ_CHECK(move.aside.compare(0, folder.size(), folder) == 0);
    const std::string name = move.aside.substr(folder.size());
    FUZZ_CHECK(name.size() >= 9 && name.size() <= 12 && name.find('\\') == std::string::npos);
    written += movejournal::MoveLine(move);
  }
  if (journal.done) written += movejournal::DoneLine();
  const movejournal::TJournal again = movejournal::ParseJournal(written);
  FUZZ_CHECK(again.done == journal.done && again.moves.size() == journal.moves.size());
  for (std::size_t i = 0; i < again.moves.size(); ++i) {
    FUZZ_CHECK(again.moves[i].aside == journal.moves[i].aside && again.moves[i].original == journal.moves[i].original);
  }
  return 0;
}
