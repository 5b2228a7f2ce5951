// Why an installation stopped: a value the engine keeps from the moment it enters Failed, worded
// for the user by whoever shows the installation (the session does, in Japanese). Reported once:
// the engine neither throws it nor repeats it.
#pragma once

#include <string>

enum class TFailureKind {
  None,              // the engine has not failed
  PathOutside,       // DestDirectory or an install list line leads outside the destination
  NameUnrecordable,  // a file name the uninstall record could not hold
  SourceMissing,     // a listed file that is not on the medium (nor on the disk asked for)
  SourceNameNotHeld, // a file on the medium whose name Shift-JIS cannot hold (as the system gives it)
  SourceUnreadable,  // a file on the medium that could not be opened or read
  SourceDamaged,     // a packed product file whose bytes are not those packed (a broken download)
  TargetUnwritable,  // a target file that could not be created or written (a full disk, say)
  TargetIsFolder,    // a folder stands where a file is to be installed
  TargetReadOnly,    // an existing read-only file would have to be replaced
  TargetInUse,       // an existing file in use by another program cannot be moved aside
  LinkOnTheWay,      // a level of the target path is a link or junction (the path names it)
  Other,             // anything else that ended a step (an error of a disk prompt, say)
};

struct TInstallFailure {
  TFailureKind kind = TFailureKind::None;
  std::string path;           // the file, folder or list line concerned, as the settings or the system name it
  std::string systemMessage;  // the system's own words, where it gave any
};
