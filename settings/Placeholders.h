// The "%%%" placeholders of the product's texts: shell folders, disk space in several units, the
// application title and the destination drive, replaced by what they stand for on this machine.
//
// A text expands only the placeholder groups its kind names, in a fixed order (free space, needed
// space, folders, common); each replacement sees the values inserted by the earlier ones. Every
// placeholder is matched ignoring letter case, on character boundaries, every occurrence.
//
//   kind          groups                          used for
//   Common        common                          page texts
//   Folders       folders, then common            the default destination, the duplicate notice
//   NeededSpace   needed space, then common       the install type hint
//   FreeSpace     free, needed space, common      the space line of the destination page
//
// Because "%%%n" (the line break) is replaced for every kind, a placeholder of a group that the
// kind does not expand and that begins with those four characters loses them: "%%%NeedSpaceG"
// in a Common text becomes LF CR followed by "eedSpaceG". That is how the settings format behaves;
// a text that shows a space figure is expanded with a kind that replaces it first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class ExpandKind : std::int32_t { Common = 0, Folders = 1, NeededSpace = 2, FreeSpace = 3 };

// The drive (lower-cased, such as "c:") of the last free-space query and its answer; empty drive
// at first. One lives with the main form for the whole run.
struct FreeSpaceCache {
  std::string drive;
  std::int64_t bytes = 0;
};

// The free bytes on the drive of targetDir, asked of the system once per drive: the answer for
// the drive last asked is taken from the cache. No drive part: 0, nothing cached. A failed query
// (no medium, no such drive, a drive that is not a letter a-z, such as a network share) counts as
// 0 and is cached as 0. The query runs with the system's critical-error boxes off, so an empty
// card reader named while the user types never raises a prompt.
std::int64_t GetTargetFreeSpace(const std::string& targetDir, FreeSpaceCache& cache);

// The file-system path of the shell special folder with this CSIDL number, as the shell gives it
// (no backslash added); empty for a virtual folder (the control panel) or a failed query.
std::string SpecialFolderPath(int csidl);

// A text holding one reference "%%%CSIDL{number}" and a path tail, such as %%%CSIDL{26}\Vendor,
// becomes the special folder's path followed by the tail (at most 255 bytes, cut on a character
// boundary). Everything up to and including the first "}" is dropped; a number that is not one
// (%%%CSIDL{abc}) names no folder; without a "}" the result is the text's first 255 bytes.
std::string ExpandCsidlReference(const std::string& text);

// What the placeholders stand for, from the main form's state.
struct PlaceholderValues {
  // The free bytes of the destination drive (normally GetTargetFreeSpace over the form's cache).
  // Called once by a FreeSpace expansion and never by the other kinds.
  std::function<std::int64_t()> freeBytes;
  // The bytes the chosen install type needs. When the settings list fewer sizes than install
  // types, the caller passes 0 for a type without a size, so nothing is read outside the list.
  std::int64_t neededBytes = 0;
  std::string applicationTitle;  // %%%ApplicationName
  std::string formCaption;       // %%%FormCaption
  std::string destDirectory;     // %%%DestDirectory: the DestDirectory setting as it stands
  std::string targetDir;         // %%%InstallDrive: its drive part
  bool isVistaOrLater = false;   // the folder group's choices for Program Files
  std::string productVersion;    // %%%ProductVersion: this release's ProductVersion setting
  std::string installedVersion;  // %%%InstalledVersion: the registered release's DisplayVersion
};

// The text with the placeholder groups of kind replaced (see the table above).
std::string ExpandPlaceholders(const std::string& text, ExpandKind kind, const PlaceholderValues& values);

// A byte count in a unit (1, 1024, 1048576 or 1073741824): the quotient rounded to the nearest
// integer, halves to the even neighbour (unit 1: the count itself), right-aligned in 8 columns.
std::string FormatSpace(std::int64_t bytes, std::int64_t unit);
