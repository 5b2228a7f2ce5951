// The checks a destination folder goes through, on the destination page (ValidateTargetDir, run
// by Next) and in the folder dialog (which folders its tree lists). They read the drives through
// the platform, always with the system's critical-error boxes off, so an empty floppy or card
// reader answers "not there" instead of asking the user for a disk.
#pragma once

#include <array>
#include <string>

// Minimum lengths of HasDriveLetterForm: the page accepts "C:", the dialog's tree lists "C:\".
constexpr std::size_t kPageDriveFormLength = 2;
constexpr std::size_t kDialogDriveFormLength = 3;

// At least minLength bytes, the first 0x41-0x7A (the letters and the six characters between "Z"
// and "a"), the second ":". A UNC path (\\server\share) has no drive letter and fails.
bool HasDriveLetterForm(const std::string& path, std::size_t minLength);

// A path from a drive letter's root: a letter (as HasDriveLetterForm takes it), ":" and "\". A
// relative path ("Tool"), one relative to a drive's current folder ("C:Tool"), one relative to the
// current drive's root ("\Tool") and a UNC path ("\\server\share") are not: the first three would
// be resolved against whatever folder the program runs in (for a relaunched copy, its private
// temporary folder), and a share is refused because the elevated program may not see the user's
// connection to it, and the guards against links, which hold folders open on this machine, cannot
// hold a server's folder against a change made on the server.
bool IsDriveRootedPath(const std::string& path);

// The root of the path's drive reports the fixed-disk type. A path without a drive part is not on
// a fixed disk (the system would answer for the current drive instead). Waits 10 ms after the
// query, as every drive probe of the page does.
bool IsFixedDrivePath(const std::string& path);

// Neither "Documents and Settings" nor "My Documents" occurs in the path, compared with exact
// letter case on character boundaries (the dialog's own test, IsAllowedFolder, ignores case).
bool AvoidsProfileFolders(const std::string& path);

// The path after its drive ("C:") holds no empty level (two backslashes in a row) and none of
// . / : * < > | and the double quote, taken character by character so that the trail byte of a
// double-byte character (表 is 0x95 0x5C) is never read as one of them. So no folder name may
// hold a dot. "?" passes. A path of 2 bytes or fewer is invalid.
bool HasValidPathChars(const std::string& path);

// The page's check of a destination: HasDriveLetterForm (2), IsFixedDrivePath,
// AvoidsProfileFolders, HasValidPathChars, stopping at the first that fails.
bool ValidateTargetDir(const std::string& path);

// Every "\\" replaced by "\" (one pass, left to right, on character boundaries).
std::string CollapseDoubleBackslash(const std::string& text);

// The dialog's folder filter: no "documents and settings" or "my documents" anywhere in the path
// ignoring case; on Vista and later also no "program files", "programdata" or "users" (so a
// folder named MyUsersData is left out too).
bool IsAllowedFolder(const std::string& path, bool isVistaOrLater);

// Which drive letters are present fixed disks, read once from the system's logical-drive mask and
// the type of each present drive's root.
class FixedDriveSet {
 public:
  // All drives off.
  FixedDriveSet() = default;
  // The drives of this machine now (critical errors off, then a 10 ms wait).
  static FixedDriveSet Read();

  bool IsFixed(char letter) const;  // a-z or A-Z; false for anything else
  void Set(char letter, bool fixed);
  // The drive part of the path names a fixed drive of this set; false without a drive part.
  bool IsFixedDriveLetter(const std::string& path) const;

 private:
  std::array<bool, 26> fixed_{};
};

// Where the folder dialog opens for the destination in the edit line: the text with the product
// folder (autoAddDirectory followed by "\\", matched ignoring case) taken off its end, which the
// two backslashes appended to the text make recognisable; the drive root (drive part + "\") when
// that is not an existing folder.
std::string DialogStartFolder(const std::string& editText, const std::string& autoAddDirectory);
