// The folder the configured program is started for, and the test that the install files are
// there. Both read the launcher's settings (uConfigList.h):
//   DriveMode    exactly "1": the target is the root of the folder's drive (or network share)
//   AddPath      appended to the target, trimmed of blanks
//   CheckFile0 .. CheckFile7   names relative to the target that must all exist (trimmed; an
//                empty one is skipped)
#pragma once

#include <string>

class TConfigList;

// The folder with one trailing backslash, or its drive's root in drive mode, followed by AddPath.
// An empty folder (a shell item without a file-system path) gives "\" + AddPath.
std::string BuildTargetPath(const TConfigList& settings, const std::string& folder);

// True when every configured check file exists below target (also when none is configured).
// The system's critical-error boxes are off meanwhile, so an empty removable drive answers "not
// there" instead of asking the user for a disk; the previous error mode is restored.
bool CheckFiles(const TConfigList& settings, const std::string& target);
