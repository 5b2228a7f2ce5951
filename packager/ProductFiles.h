// The product files of a single-file release: every file that the install lists of all install
// types name, found on the medium as the installer finds them there (the engine's own expansion
// of list lines, over the medium folder followed by SrcDirectory), each once, under its name as
// the medium spells it. The release builder packs them, and lint checks the same listing, so
// that what lint passes is what the build packs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/MessageTable.h"

// Whether the release is a single file: asked for by the caller (`--single-file`), or by the
// settings (SingleFile is "true", any letter case).
bool SingleFileAsked(const TMessageTable& settings, bool askedByCaller = false);

// The folder the product's files are taken from: the medium folder (beside Installer.exe; for a
// build, beside MakeInstaller.exe or packtool's --media; empty: the current folder) followed by
// SrcDirectory, as the installer's source root.
std::string ProductSourceRoot(const std::string& media, const TMessageTable& settings);

// Pack parts on the medium (".\_pack"): the installer neither copies nor records them.
bool IsPackPart(const std::string& name);

// Why a listed file cannot go into the release, as the builder reports it and refuses to build.
struct TProductProblem {
  std::int32_t type = 0;   // the install type whose list names it
  std::string path;        // the list line's path, or the file on the medium
  std::string message;
};

struct TProductListing {
  std::string sourceRoot;
  // Relative to sourceRoot, in the order the lists name them (install type 0's lines first); a
  // name that an earlier line named already, letter case ignored, is left out. Folder levels
  // and names are spelt as on the medium, whatever letter case the list line gives them.
  std::vector<std::string> names;
  // Lines that reach outside the source folder, files the list names that are not there, and
  // files the installer could not name (see ExpandInstallPath's unheld).
  std::vector<TProductProblem> problems;
};

// Lists the product below sourceRoot (ending with "\") from every "package<N>" block the
// installer would read, in the order of N.
TProductListing ListProductFiles(const TMessageTable& settings, const std::string& sourceRoot);

// Why the catalogue of a single-file release cannot hold this name; empty when it can.
std::string ProductNameProblem(const std::string& name);

// How many pack entries the files of these sizes take, pieces of at most pieceSize bytes each.
std::uint64_t ProductPieceTotal(const std::vector<std::uint64_t>& sizes, std::uint64_t pieceSize);
// Why files of these sizes do not fit one product region: more pieces than one pack's name index
// holds, named with that limit. Empty when they fit. Lint and the builder both ask this.
std::string ProductLimitProblem(const std::vector<std::uint64_t>& sizes, std::uint64_t pieceSize);
