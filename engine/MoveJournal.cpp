/*
 * Recognizes the installer's aside and journal file names, and writes and reads journal text.
 * JournalText writes each run as a "run" line, its move lines and, when set, a "done" line.
 * ParseJournal reads that form back, starting a new part at each "run" line and keeping only moves
 * whose aside lies in the original's folder under an aside name.
 */
#include "engine/MoveJournal.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"

namespace movejournal {

bool AsideName(const std::string& name) {
  const std::string folded = FoldCase(name);
  // "~ist" plus ".tmp" is 8 characters, so sizes 9 to 12 allow 1 to 4 digits; "~ist1a.tmp", for
  // example, is 10.
  if (folded.size() < 9 || folded.size() > 12 || folded.compare(0, 4, "~ist") != 0 ||
      folded.compare(folded.size() - 4, 4, ".tmp") != 0) {
    return false;
  }
  // The name is folded first, so uppercase hexadecimal letters pass here as well.
  for (std::size_t i = 4; i + 4 < folded.size(); ++i) {
    const char c = folded[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

namespace {

// "~ist-moved" then nothing or "-" with 1 to 8 hexadecimal digits, then ".tmp".
bool JournalNameFolded(const std::string& folded) {
  if (folded == kFileName) return true;
  const std::string head = "~ist-moved-";
  // The head is 11 characters, so 16 allows one digit plus ".tmp", and 23 allows eight.
  if (folded.size() < head.size() + 5 || folded.size() > head.size() + 12 || folded.compare(0, head.size(), head) != 0 ||
      folded.compare(folded.size() - 4, 4, ".tmp") != 0) {
    return false;
  }
  for (std::size_t i = head.size(); i + 4 < folded.size(); ++i) {
    const char c = folded[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

bool IsJournalName(const std::string& name) { return JournalNameFolded(FoldCase(name)); }

std::string JournalName(std::uint32_t number) { return "~ist-moved-" + HexText(number) + ".tmp"; }

std::string MoveLine(const TMove& move) { return move.aside + "\t" + move.original + "\r\n"; }

std::string DoneLine() { return "done\r\n"; }

std::string RunLine() { return "run\r\n"; }

std::string JournalText(const TJournal& journal) {
  std::string text;
  for (const TRun& run : journal.runs) {
    text += RunLine();
    for (const TMove& move : run.moves) text += MoveLine(move);
    if (run.done) text += DoneLine();
  }
  return text;
}

TJournal ParseJournal(const std::string& text) {
  TJournal journal;
  TRun run;  // the lines before the first "run" line are a run of their own
  const auto close = [&] {
    if (!run.moves.empty()) journal.runs.push_back(std::move(run));
    run = TRun();
  };
  // Text past kMaxBytes is never looked at; a line that crosses the bound is cut there.
  const std::size_t end = text.size() < kMaxBytes ? text.size() : kMaxBytes;
  std::size_t start = 0;
  while (start < end) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos || stop > end) stop = end;
    std::string line = text.substr(start, stop - start);
    start = stop + 1;
    // Both CR LF and a bare LF end a line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "run") {
      // close keeps a part only when it has moves, so a part holding nothing but "done" is
      // dropped.
      close();
      continue;
    }
    if (line == "done") {
      run.done = true;
      continue;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TMove move{line.substr(0, tab), line.substr(tab + 1)};
    if (move.original.empty() || EndsWithBackslash(move.original)) continue;
    // The aside sits in the original's own folder, under a name of the installer's.
    const std::string folder = FolderPartAtBackslash(move.original);
    // The prefix compare keeps letter case. AsideName admits no backslash, so the aside must lie
    // directly in the original's folder.
    if (move.aside.size() <= folder.size() || move.aside.compare(0, folder.size(), folder) != 0 ||
        !AsideName(move.aside.substr(folder.size()))) {
      continue;
    }
    run.moves.push_back(std::move(move));
  }
  // Keeps the last part, which no later "run" line closes.
  close();
  return journal;
}

}  // namespace movejournal
