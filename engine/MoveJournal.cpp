#include "engine/MoveJournal.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"

namespace movejournal {

bool AsideName(const std::string& name) {
  const std::string folded = FoldCase(name);
  if (folded.size() < 9 || folded.size() > 12 || folded.compare(0, 4, "~ist") != 0 ||
      folded.compare(folded.size() - 4, 4, ".tmp") != 0) {
    return false;
  }
  for (std::size_t i = 4; i + 4 < folded.size(); ++i) {
    const char c = folded[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string MoveLine(const TMove& move) { return move.aside + "\t" + move.original + "\r\n"; }

std::string DoneLine() { return "done\r\n"; }

TJournal ParseJournal(const std::string& text) {
  TJournal journal;
  const std::size_t end = text.size() < kMaxBytes ? text.size() : kMaxBytes;
  std::size_t start = 0;
  while (start < end) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos || stop > end) stop = end;
    std::string line = text.substr(start, stop - start);
    start = stop + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "done") {
      journal.done = true;
      continue;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TMove move{line.substr(0, tab), line.substr(tab + 1)};
    if (move.original.empty() || EndsWithBackslash(move.original)) continue;
    // The aside sits in the original's own folder, under a name of the installer's.
    const std::string folder = FolderPartAtBackslash(move.original);
    if (move.aside.size() <= folder.size() || move.aside.compare(0, folder.size(), folder) != 0 ||
        !AsideName(move.aside.substr(folder.size()))) {
      continue;
    }
    journal.moves.push_back(std::move(move));
  }
  return journal;
}

}  // namespace movejournal
