/*
 * Checks a folder typed on the install target page and picks the folder a browse dialog starts in.
 * ValidateTargetDir runs the drive-letter form, fixed-drive, profile-folder and character checks
 * in that order, stopping at the first that fails, so a drive is only probed once the text has the
 * right form. Each drive probe runs under TCriticalErrorsOff and is followed by a 10 ms pause.
 * FixedDriveSet probes all present drives once, then answers per letter in either case without
 * probing again.
 */
#include "ui/TargetFolderChecks.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"

namespace {

// Lets a drive that was just asked about settle before the next step, as the page always did.
constexpr std::uint32_t kDriveProbePauseMs = 10;

bool Contains(const std::string& text, const char* pattern) { return FindText(text, pattern) != std::string::npos; }

int LetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

}  // namespace

// Accepts any first byte from 'A' to 'z', including the six punctuation bytes between 'Z' and 'a',
// so "[:" passes here.
bool HasDriveLetterForm(const std::string& path, std::size_t minLength) {
  if (path.size() < minLength || path.size() < 2) return false;
  const unsigned char first = static_cast<unsigned char>(path[0]);
  return first >= 0x41 && first <= 0x7A && path[1] == ':';
}

bool IsDriveRootedPath(const std::string& path) { return HasDriveLetterForm(path, 3) && path[2] == '\\'; }

// When DrivePart finds no drive, this returns false without probing. Only the DriveType query runs
// with critical errors off; the pause follows it in every case.
bool IsFixedDrivePath(const std::string& path) {
  const std::string drive = DrivePart(path);
  if (drive.empty()) return false;
  int type = drive::Unknown;
  {
    const TCriticalErrorsOff quiet;
    type = Platform().DriveType(drive + "\\");
  }
  Platform().Sleep(kDriveProbePauseMs);
  return type == drive::Fixed;
}

// Case-sensitive, unlike IsAllowedFolder, which folds the case first.
bool AvoidsProfileFolders(const std::string& path) {
  return !Contains(path, "Documents and Settings") && !Contains(path, "My Documents");
}

// Scanning starts at index 2, past "C:", and steps by CharLengthAt so that the second byte of a
// double-byte character is never read as a backslash or a forbidden sign. Any '.' fails, as does a
// run of two backslashes such as in "C:\a\\b"; "C:" alone is too short and fails.
bool HasValidPathChars(const std::string& path) {
  if (path.size() <= 2) return false;
  int backslashes = 0;
  for (std::size_t i = 2; i < path.size(); i += CharLengthAt(path, i)) {
    if (CharLengthAt(path, i) == 2) {
      backslashes = 0;
      continue;
    }
    const char c = path[i];
    backslashes = c == '\\' ? backslashes + 1 : 0;
    if (backslashes == 2) return false;
    switch (c) {
      case '.': case '/': case ':': case '*': case '<': case '>': case '|': case '"':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool ValidateTargetDir(const std::string& path) {
  return HasDriveLetterForm(path, kPageDriveFormLength) && IsFixedDrivePath(path) && AvoidsProfileFolders(path) &&
         HasValidPathChars(path);
}

// Replaces each pair of backslashes with one.
std::string CollapseDoubleBackslash(const std::string& text) { return ReplaceAllNoCase(text, "\\\\", "\\"); }

// Folds the case first, so "MY DOCUMENTS" is refused too.
bool IsAllowedFolder(const std::string& path, bool isVistaOrLater) {
  const std::string folded = FoldCase(path);
  if (Contains(folded, "documents and settings") || Contains(folded, "my documents")) return false;
  if (!isVistaOrLater) return true;
  return !Contains(folded, "program files") && !Contains(folded, "programdata") && !Contains(folded, "users");
}

FixedDriveSet FixedDriveSet::Read() {
  FixedDriveSet set;
  {
    const TCriticalErrorsOff quiet;
    const std::uint32_t present = Platform().LogicalDrives();
    // Bit i of the drive mask stands for the letter 'A' + i; drives not present in the mask are
    // never probed, and a single pause follows the whole scan.
    for (int i = 0; i < 26; ++i) {
      if (!(present & (1u << i))) continue;
      const std::string root{static_cast<char>('A' + i), ':', '\\'};
      set.fixed_[i] = Platform().DriveType(root) == drive::Fixed;
    }
  }
  Platform().Sleep(kDriveProbePauseMs);
  return set;
}

// Both cases map to the same slot; any character other than a letter reads as not fixed.
bool FixedDriveSet::IsFixed(char letter) const {
  const int i = LetterIndex(letter);
  return i >= 0 && fixed_[i];
}

void FixedDriveSet::Set(char letter, bool fixed) {
  if (const int i = LetterIndex(letter); i >= 0) fixed_[i] = fixed;
}

bool FixedDriveSet::IsFixedDriveLetter(const std::string& path) const {
  const std::string drive = FoldCase(DrivePart(path));
  if (drive.empty()) return false;
  // Only a lower-case letter counts after the fold: "\\server\share" and "[:" name no drive.
  return drive[0] >= 'a' && drive[0] <= 'z' && IsFixed(drive[0]);
}

// Two backslashes are appended to both the edit text and autoAddDirectory, so the added name is
// removed together with its trailing pair: "C:\Games\Foo" with "Foo" gives "C:\Games\". The match
// ignores case, and when the result does not exist the start falls back to the root of its drive.
std::string DialogStartFolder(const std::string& editText, const std::string& autoAddDirectory) {
  std::string start = ReplaceAllNoCase(editText + "\\\\", autoAddDirectory + "\\\\", "");
  if (!Platform().FolderExists(start)) start = DrivePart(start) + "\\";
  return start;
}
