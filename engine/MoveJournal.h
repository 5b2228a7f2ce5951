// The journal of the files an installation has moved aside, kept on disk in the product folder
// while the installation runs, so that a run that ends without its own end (a kill, a power cut)
// strands none of the user's files: the next installation or removal on the folder finds it and
// puts every file still aside back under its name (or, when the installation was done, deletes the
// old copies). Each line is written before the move it names; the journal goes when the run ends
// with nothing left aside.
//
// One file per product folder: a run that finds one settles what it can and writes what it could
// not into a journal of its own, created new under a free name ("~ist-moved-<hex>.tmp"; never
// an existing file, never through a link), before anything else; the old one then goes. The run's
// own moves follow in that same file, after a line that marks where its run begins, through the
// one handle it keeps; at its end the run cuts the file back to the earlier lines (or deletes it
// when there are none), so a run drops only its own lines.
//
// Format: "run" opens a run's part; one line per move, "<aside>\t<original>" (both relative to the
// product folder, CR LF after each), then "done" once that run's installation is done and its old
// copies are to go. "done" settles the lines of its own part only. Lines before the first "run" are
// one part of their own: a journal written before runs were marked is read as it always was. A tab
// is never part of a Shift-JIS name (not even as a trail byte), so the split is exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace movejournal {

// In the product folder; the "~ist" prefix marks it as the installer's, like the files aside. The
// name a journal had before runs were marked; it is still read.
inline constexpr char kFileName[] = "~ist-moved.tmp";
// The names journals have: kFileName, or "~ist-moved-" with 1 to 8 hexadecimal digits and ".tmp".
inline constexpr char kFilePattern[] = "~ist-moved*.tmp";
bool IsJournalName(const std::string& name);
// The name of a new journal for a number.
std::string JournalName(std::uint32_t number);
// A journal longer than this is not read (no installation moves that many files aside): the
// parser's bound for bytes that anyone who can write the product folder may have changed. One that
// is longer is left as it is, since a rewrite of what was read would lose the rest.
inline constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

struct TMove {
  std::string aside;     // relative to the product folder, in the original's own folder
  std::string original;  // relative to the product folder
};

// The lines of one run, in the order the moves were made.
struct TRun {
  std::vector<TMove> moves;
  bool done = false;  // that installation was done: what it left aside is old
};

struct TJournal {
  std::vector<TRun> runs;  // in the order they were written; never one without moves
};

// Whether a name (no folder) is "~ist<1 to 4 hex digits>.tmp", the names files are moved aside to.
bool AsideName(const std::string& name);
// The line of one move, CR LF included.
std::string MoveLine(const TMove& move);
// The line that marks a run's installation done.
std::string DoneLine();
// The line that opens a run's part.
std::string RunLine();
// A journal's text: each run's part, its moves and its done line.
std::string JournalText(const TJournal& journal);
// Reads a journal; lines that are not a move of the installer's own making (an aside that is not
// "~ist<hex>.tmp" in the original's folder, an empty field) are passed over, and so are runs left
// without moves. At most kMaxBytes are read.
TJournal ParseJournal(const std::string& text);

}  // namespace movejournal
