// The journal of the files an installation has moved aside, kept on disk in the product folder
// while the installation runs, so that a run that ends without its own end (a kill, a power cut)
// strands none of the user's files: the next installation or removal on the folder finds it and
// puts every file still aside back under its name (or, when the installation was done, deletes the
// old copies). Each line is written before the move it names; the journal goes when the run ends
// with nothing left aside.
//
// Format: one line per move, "<aside>\t<original>" (both relative to the product folder, CR LF
// after each), then "done" once the installation is done and the old copies are to go. A tab is
// never part of a Shift-JIS name (not even as a trail byte), so the split is exact.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace movejournal {

// In the product folder; the "~ist" prefix marks it as the installer's, like the files aside.
inline constexpr char kFileName[] = "~ist-moved.tmp";
// A journal longer than this is not read (no installation moves that many files aside): the
// parser's bound for bytes that anyone who can write the product folder may have changed.
inline constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

struct TMove {
  std::string aside;     // relative to the product folder, in the original's own folder
  std::string original;  // relative to the product folder
};

struct TJournal {
  std::vector<TMove> moves;  // in the order they were made
  bool done = false;         // the installation was done: what is still aside is old
};

// Whether a name (no folder) is "~ist<1 to 4 hex digits>.tmp", the names files are moved aside to.
bool AsideName(const std::string& name);
// The line of one move, CR LF included.
std::string MoveLine(const TMove& move);
// The line that marks the installation done.
std::string DoneLine();
// Reads a journal; lines that are not a move of the installer's own making (an aside that is not
// "~ist<hex>.tmp" in the original's folder, an empty field) are passed over. At most kMaxBytes
// are read.
TJournal ParseJournal(const std::string& text);

}  // namespace movejournal
