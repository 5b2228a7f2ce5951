// Listing the files of a folder tree through the platform layer: the packager's Data\ tree and
// the uninstaller's data both come from here.
#pragma once

#include <string>
#include <vector>

// Whether a tree listing passes over names that begin with their only dot (".svn").
enum class DotNames { Skip, Keep };

// Appends to list every file below root + folder, depth first, in the order the system lists
// them, as folder + relative path. Skips "." and "..", entries with any attribute beyond
// read-only, hidden, system, folder and archive (so a reparse point is never followed), and with
// DotNames::Skip the names that begin with their only dot.
void ListTreeFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   DotNames dotNames);

// The packager's listing of the Data\ tree: ListTreeFiles without the dot names.
void ListPackFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list);
