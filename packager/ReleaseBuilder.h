// Building a release installer: the program image, then a pack of the Data\ tree, then the
// executable trailer. The packager page of the program and `packtool build` both run this. A
// signed program is written as an unsigned one (pe::UnsignImage): the vendor signs the installer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Jobs.h"
#include "platform/TreeWalk.h"

struct ReleaseBuild {
  std::string programPath;  // the bare program whose bytes start the output
  std::string root;         // working folder: empty for the current folder, else ends with "\"
  std::string dataFolder = "Data\\";  // below root; entries are named by it
  std::string outputPath;
  bool compress = true;
  bool code = true;  // scramble every entry
  std::uint32_t magic = 0;  // trailer magic; 0 means the installer magic
  bool deleteTempPack = false;  // the packager page also removes a stale root + "temp.pack"
  // Where the compression jobs run; empty: on every processor (RunParallel). The bytes written
  // do not depend on it.
  JobRunner runner;
  // 256 bytes for a pack that a later build reproduces byte for byte. Empty: from the inputs when
  // SOURCE_DATE_EPOCH is set (packager/InputSalt.h), else random.
  std::vector<std::uint8_t> salt;
};

// Runs the build and reports each step and entry through log ("*Make InstallerProgram.",
// "Add:<path>/<size>/<compress>/<code>", ..., "*Complete."). File errors are thrown (EFileError)
// and end the build at the step where they happen; an output begun by then is removed first. The
// settings check that a release build passes first is BuildCheckedRelease (packager/CheckedRelease.h).
void BuildInstaller(const ReleaseBuild& build, const std::function<void(const std::string&)>& log);
