// The relaunch of a packed installer or uninstaller: a byte copy of the started file in the
// temporary folder, started with "-remote" and the started file's quoted path.
#pragma once

#include <string>

// Writes the copy ("ist" + hexadecimal digits + ".exe" in the temporary folder) and starts it.
// The program runs elevated, so the copy must not be swapped between being written and being
// started: after writing, the copy is reopened denying writes and deletion to everyone, its bytes
// are checked against the started file's, and it is started while that handle is held. Returns
// the copy's path when it was started, the empty text when any step failed (nothing is reported:
// the first process ends all the same).
std::string RelaunchFromTempCopy(const std::string& startedFile);
