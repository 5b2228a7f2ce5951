// Which role a start of installer.exe plays, decided once from the trailer of its own file and
// its command line.
//
//   magic 0xFE482E56, args "-remote" "<path>" ["-noselfkill"]   1   installer copy, data in its pack
//   magic 0xFE482E56, anything else                            255  relaunch from a temporary copy
//   magic 0xFE482E57                                             2   installer in place, data beside it
//   magic 0xFE482E58, args "-remote" "<path>"                    5   uninstaller copy
//   magic 0xFE482E58, anything else                            255  relaunch
//   no known magic: the packager question; Yes 10, No 0 (installer from the Data\ tree beside it)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "wizard/WizardState.h"


// What the running executable file says about itself.
struct OwnFileFacts {
  std::string path;           // full path of the running executable
  std::int64_t size = 0;      // F: where the trailer ends (before a signed file's certificate table)
  std::uint32_t magic = 0;    // the last four bytes (0 for a file shorter than a trailer)
  std::int64_t packStart = 0; // the signed 64-bit value before the magic
};

struct RunModeDecision {
  RunMode runMode = RunMode::UnpackedInstaller;
  std::int64_t packStart = 0;
  std::string installerPath;
  std::string installerFolder;
  std::string targetDir;  // the uninstaller's installed folder (mode 5 only)
  bool removeCopyOnExit = false;
  // The uninstaller copy of a silent removal: the started process that waits for its exit code
  // ("-handoff <id>" after the "-remote" path); 0 otherwise.
  std::uint32_t handoffProcess = 0;
  // Where the switches of an unattended run begin: after a copy's "-remote" path (and its
  // "-noselfkill"), after the program otherwise. The packager takes none.
  std::size_t firstSwitch = 1;
};

// Blanks and control characters trimmed at both ends, then one leading and one trailing double
// quote dropped.
std::string UnquoteArgument(const std::string& text);

// The decision for a file and a command line (argument 0 is the program; only 1 to 3 are looked
// at). askPackager is asked only when the file has no known magic; true means build a release.
RunModeDecision DecideRunMode(const OwnFileFacts& file, const std::vector<std::string>& args,
                              const std::function<bool()>& askPackager);

// Reads the facts of a file through the platform (only its tail is read).
OwnFileFacts ReadOwnFileFacts(const std::string& path);
// The same from a stream already open on that file.
OwnFileFacts ReadOwnFileFacts(const std::string& path, TStream& file);
