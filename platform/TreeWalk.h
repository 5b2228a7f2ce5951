// Listing the files of a folder tree through the platform layer: the packager's Data\ tree and
// the uninstaller's data both come from here.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

// Whether a tree listing passes over names that begin with their only dot (".svn").
enum class DotNames { Skip, Keep };

// Appends to list every file below root + folder, depth first, in the order the system lists
// them, as folder + relative path. Skips "." and "..", entries with any attribute beyond
// read-only, hidden, system, folder and archive (so a reparse point is never followed), and with
// DotNames::Skip the names that begin with their only dot.
void ListTreeFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   DotNames dotNames);

// A name of the tree that a pack cannot hold as it is. Pack entries are found by name with
// letter case ignored, so two entries of one folder whose names fold alike (a.txt and A.txt, or on
// the host a folder spelt in UTF-8 and one spelt in the same name's Shift-JIS bytes) would be one
// entry: one file packed in place of the other, or lost.
struct TreeNameProblem {
  std::string path;  // folder + name as listed; a folder's ends with "\"
  std::string name;  // the name alone, as listed (an unconvertible one may hold "\" itself)
  NameSource source = NameSource::Native;
  // The entry of the same folder, listed before this one, whose name folds alike; empty when the
  // problem is that source is NameSource::Unconvertible.
  std::string twin;
  NameSource twinSource = NameSource::Native;
};

// ListTreeFiles without the names of problems, which it appends there instead. Neither an
// unconvertible folder nor the second folder of a pair is entered.
void ListTreeFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   DotNames dotNames, std::vector<TreeNameProblem>& problems);

// Why an unconvertible name (one level, as listed) is one, for a message that names it: 'the name
// "a:b" holds ":", which Windows does not allow in a name', 'the name holds the control character
// 0x01, ...' or 'the name is neither UTF-8 of characters Shift-JIS has nor Shift-JIS', followed by
// the name's bytes in hex.
std::string UnconvertibleNameReason(const std::string& name);

// The packager's listing of the Data\ tree: ListTreeFiles without the dot names, with the problems.
void ListPackFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   std::vector<TreeNameProblem>& problems);
// The same, for a build: throws EFileError naming the first problem, so that no build goes on
// with a file dropped or packed in place of another.
void ListPackFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list);
