// Building a release installer: the program image, then a pack of the Data\ tree, then the
// executable trailer. The packager page of the program and `packtool build` both run this. A
// signed program is written as an unsigned one (pe::UnsignImage): the vendor signs the installer.
//
// When the tree's settings ask for a single-file release (SingleFile=TRUE), or the build does, the
// product's files
// go into the installer too: every file the install lists of all install types name on the
// medium (packager/ProductFiles.h), in a product region between the program image and the pack
// of the Data\ tree, whose entry "product\catalog" says what the region holds:
//
//   [program image][product region][settings pack + catalogue][trailer -> settings pack]
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Jobs.h"
#include "pack/ProductCatalog.h"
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
  // The medium folder a single-file release takes the product's files from (below SrcDirectory):
  // the folder beside MakeInstaller.exe for the packager page, --media for packtool. Empty: root.
  std::string media;
  // The most bytes one product entry holds; a larger file is packed in pieces.
  std::uint64_t pieceSize = kDefaultPieceSize;
  // A single-file release whatever SingleFile says (packtool build --single-file): a build
  // pipeline can make both kinds of release from one tree.
  bool singleFile = false;
};

// Runs the build and reports each step and entry through log ("*Make InstallerProgram.",
// "Add:<path>/<size>/<compress>/<code>", ..., "*Complete."; a single-file release adds
// "*Make Product FileList.", "*Pack Product." and "Product:<name>/<size>" per product file). File
// errors are thrown (EFileError) and end the build at the step where they happen; an output begun
// by then is removed first. A product that cannot be packed (a listed file missing or unnamable, a
// name the catalogue cannot hold, more pieces than a pack's name index holds) ends it too, named,
// before any product byte is written (EStreamError). The settings check that a release build
// passes first is BuildCheckedRelease (packager/CheckedRelease.h).
void BuildInstaller(const ReleaseBuild& build, const std::function<void(const std::string&)>& log);
