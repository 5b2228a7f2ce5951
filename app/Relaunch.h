// The relaunch of a packed installer or uninstaller: a byte copy of the started file in the
// temporary folder, started with "-remote" and the started file's quoted path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "platform/Platform.h"

// Writes the copy and starts it. The program runs elevated, so the copy must not be swapped
// between being written and being started: it is made in a new private folder inside the
// temporary folder ("ist" + hexadecimal digits; open only to the owner, the administrators and the
// system, and held open against renaming until the copy has started), as a new file that replaces nothing, from the bytes of image (the started file's held
// stream, not its name); right after writing it is reopened denying writes and deletion, its bytes
// are checked against image, and it is started while that handle is held. Returns the copy's path
// (<folder>\<folder name>.exe) when it was started, the empty text when any step failed (nothing
// is reported: the first process ends all the same).
//
// passedOn: the started file's switches as written, given to the copy after its own arguments
// (which cuts them by the same rules, wizard/Switches.h). With wait, the copy is waited for and
// its exit code put there (nothing when it could not be waited for); with
// its handoff signal as well, the wait also ends when the copy raises the signal, and the exit
// code is then the one the copy wrote to the file kHandoffFileName in its folder.
struct TRelaunchWait {
  INamedSignal* handoff = nullptr;
  std::optional<int> exitCode;
};
std::string RelaunchFromTempCopy(const std::string& startedFile, TStream& image, const std::string& passedOn = std::string(),
                                 TRelaunchWait* wait = nullptr);
// The same with the copy's bytes given (a single-file release leaves its product behind:
// app/SingleFileRelease.h).
std::string RelaunchFromTempCopy(const std::string& startedFile, const std::vector<std::uint8_t>& bytes,
                                 const std::string& passedOn = std::string(), TRelaunchWait* wait = nullptr);

// The uninstaller copy removes from the folder its started file stands in, and takes that folder
// from its "-remote" argument only once the file there is found to hold the copy's own bytes (the
// copy is made byte for byte from it): an argument that names another folder, or a folder swapped
// since the start, finds no such file there. False as well when the file cannot be read.
bool StartedFileIsThisProgram(const std::string& startedFile, TStream& image);

// Where the uninstaller copy of a silent removal writes its exit code (decimal) before it raises
// the handoff signal.
constexpr char kHandoffFileName[] = "exitcode.txt";
// The handoff signal's name for the started process of this id.
std::string HandoffSignalName(std::uint32_t processId);

