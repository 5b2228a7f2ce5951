// The journal of files moved aside, read back by the run after an interrupted one: whatever the
// bytes (anyone who can write the product folder can change them), each move read names an aside
// of the installer's own form in its original's folder, no run is read without moves, and what is
// read writes back to itself, runs and their done lines kept apart.
#include <string>

#include "common/PathParts.h"
#include "engine/MoveJournal.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const movejournal::TJournal journal = movejournal::ParseJournal(text);
  for (const movejournal::TRun& run : journal.runs) {
    FUZZ_CHECK(!run.moves.empty());
    for (const movejournal::TMove& move : run.moves) {
      FUZZ_CHECK(!move.original.empty() && !EndsWithBackslash(move.original));
      const std::string folder = FolderPartAtBackslash(move.original);
      FUZZ_CHECK(move.aside.compare(0, folder.size(), folder) == 0);
      const std::string name = move.aside.substr(folder.size());
      FUZZ_CHECK(name.size() >= 9 && name.size() <= 12 && name.find('\\') == std::string::npos);
    }
  }
  const movejournal::TJournal again = movejournal::ParseJournal(movejournal::JournalText(journal));
  FUZZ_CHECK(again.runs.size() == journal.runs.size());
  for (std::size_t r = 0; r < again.runs.size(); ++r) {
    const movejournal::TRun& a = again.runs[r];
    const movejournal::TRun& b = journal.runs[r];
    FUZZ_CHECK(a.done == b.done && a.moves.size() == b.moves.size());
    for (std::size_t i = 0; i < a.moves.size(); ++i) {
      FUZZ_CHECK(a.moves[i].aside == b.moves[i].aside && a.moves[i].original == b.moves[i].original);
    }
  }
  return 0;
}
