// The last finishing phase: UnInstall.exe in the installation folder. It is the running
// program's image without its pack, a new pack with what the uninstaller needs, and a trailer
// that makes it start as the uninstaller:
//
//   0 .. S          the first packStart bytes of the running executable, as an unsigned program:
//                   its security directory entry cleared, a certificate table at its end cut off
//                   (S is then shorter than packStart), its header checksum zero
//   S .. F-12       pack: every "data\share" and "data\uninstall\" entry of the running program
//                   (names and contents as they are), then "UnInstallData.dat", the record as
//                   text with CR LF after each line; all compressed and scrambled
//   F-12            int64 S
//   F-4             uint32 0xFE482E58 (packformat::kMagicUninstaller)
//
// An entry is taken when its name, lower-cased, holds "data\share" or "data\uninstall\" anywhere
// (so "data\shared\..." too). Without a pack of its own the program takes the files below
// "data\" beside it instead, listed by ListDataFiles and named by their listed paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "engine/FinishContext.h"

class TDataFiles;

struct TUninstallerSource {
  std::string executablePath;  // the running program's file (in the installer: its temporary copy)
  std::int64_t packStart = 0;  // where its pack begins, from its trailer; its size when it has none
  // LoadDataFile of the running program: its pack when it has one, else the files beside it.
  // Null: the uninstaller's pack holds the record only.
  const TDataFiles* dataFiles = nullptr;
  // The running program's file as start-up holds it open (TProgramRun, app/OwnImage.h); when set,
  // the image is read through it and never by name, so a file put in its place is never copied.
  std::shared_ptr<TStream> image;
};

struct TUninstallerPlacement {
  // False: UnInstall.exe could not be written. The ErrorCopyUnInstaller notice has been shown and
  // no partial file is left; the caller sets QuietClose and ends the program at once (the files,
  // registry values and shortcuts stay, without an uninstaller).
  bool placed = false;
  // Entries of the running program that could not be read (a damaged pack entry, a file that
  // cannot be opened) and are therefore missing from the uninstaller's pack, which is written
  // all the same: the record must reach the uninstaller.
  std::vector<std::string> leftOut;
  // Lines of the replaced uninstaller's record carried into the new one.
  std::size_t carried = 0;
};

// Whether an entry of the running program goes into the uninstaller's pack.
bool IsUninstallerEntry(const std::string& name);

// Writes targetRoot + "UnInstall.exe", replacing an existing one, with record stored as
// "UnInstallData.dat". The file is written as a new one under a name of its own in the same folder
// ("~UnInstall{GUID}.tmp") and renamed over UnInstall.exe only once it is whole and on disk: a
// failed write leaves the earlier uninstaller as it was and no new file, and a link at the name is
// replaced by the file, never written through (nor is an earlier record read through it). An
// existing uninstaller's record (ReadUninstallerRecord) is merged in first
// (record::MergeEarlierRecord), so that the one removal also takes what the earlier installation
// made and this one did not repeat, as far as the current settings could have made it
// (CarryFromSettings: no other product's shortcut, no folder above the product folder); a file that gives no record is replaced all the same. The
// record's own lines keep their order; the shortcut phase's lines therefore stay after its others.
TUninstallerPlacement PlaceUninstaller(const TFinishContext& context, const TUninstallerSource& source,
                                       const std::vector<std::string>& record);

// The record packed into an uninstaller as PlaceUninstaller writes it (read as the uninstaller reads
// its own: the trailer, the pack region before it, the "UnInstallData.dat" entry). No lines for a
// missing or unreadable file, one without an uninstaller's trailer, a damaged pack or entry.
std::vector<std::string> ReadUninstallerRecord(const std::string& path);

// Appends to list every file below root + folder, depth first, in the system's order, as folder +
// relative path; skips "." and ".." and entries with any attribute beyond read-only, hidden,
// system, folder and archive. Unlike the packager's listing it keeps names that begin with a dot.
void ListDataFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list);
