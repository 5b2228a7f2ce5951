// One line of an install list: the block of lines after "package<N>" in MessageData.dat that says
// what an install type installs.
//
//   <disk>,<source path>,<KeepFlag>
//
// disk: the number of the medium that holds the files (-1: no disk check); source path: relative
// to the source root, a folder when it ends with "\" (every file below it), otherwise a file name
// or a pattern with * and ?; KeepFlag: 1 keeps the files on a normal uninstall. The line is split
// by SplitFields at "," (commas inside quotes or brackets do not split, blanks are kept), padded
// to three fields; fields after the third are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TInstallListLine {
  std::int32_t disk = 0;
  std::string path;  // as written; empty when the line names nothing
  std::int32_t keep = 0;
};

TInstallListLine ParseInstallListLine(const std::string& line);

// The files a line's path names below sourceRoot (ending with "\"), relative to it: for a folder
// every file below it, depth first in the system's order; for a pattern every match (none when
// nothing matches: such a line installs nothing); for a file name the name itself, whether or not
// the file is there. The engine installs these names; lint checks them. Files whose name, or a
// folder's on the way, the system could not give in Shift-JIS go to unheld instead (when given),
// as the system gave them: the installer can neither copy nor record them.
std::vector<std::string> ExpandInstallPath(const std::string& sourceRoot, const std::string& path,
                                           std::vector<std::string>* unheld = nullptr);

// A number field of an install list line: optional sign and decimal digits, nothing else (a blank
// or a hexadecimal form makes it unreadable); 0 when unreadable or outside 32 bits.
std::int32_t ReadListNumber(const std::string& field);
