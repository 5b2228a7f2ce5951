// The uninstall record: one line per thing an installation created, in the order the work was
// done, carried out backwards by the uninstaller and by a rollback. Every line is written by one
// of the builders below and read by ParseRecordLine, so the format lives only here.
//
//   sub,<DestDirectory>                       the folder chain DestDirectory added below TargetDir
//   file,UnInstall.exe                        the uninstaller, relative to TargetRoot
//   file,<relative folder>\                   a folder level between TargetRoot and a file
//   file,<relative file>,<KeepFlag>           an installed file (KeepFlag 1: kept by an uninstall)
//   reg,<root name>,<key path>                the product's uninstall key
//   reg,<root name>,<key path>,<value name>   one value written under it
//   link,<absolute folder>\                   a program-menu folder level
//   link,<absolute path>.lnk                  one shortcut
//
// Stored as the pack entry "UnInstallData.dat": each line followed by CR LF, Shift-JIS, no header.
// Fields are split by SplitFields at ",", so commas inside quotes or brackets do not split.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace record {

// The pack entry that holds the record, in UnInstall.exe.
inline constexpr char kEntryName[] = "UnInstallData.dat";
// The uninstaller's own name in the installation folder.
inline constexpr char kUninstallerName[] = "UnInstall.exe";

enum class Kind { Sub, File, Reg, Link, Other };

std::string SubLine(const std::string& destDirectory);
std::string UninstallerLine();  // "file,UnInstall.exe"
std::string FolderLine(const std::string& relativeFolder);  // ends with "\"
std::string FileLine(const std::string& relativeFile, int keepFlag);
std::string RegKeyLine(const std::string& rootName, const std::string& keyPath);
std::string RegValueLine(const std::string& rootName, const std::string& keyPath, const std::string& valueName);
std::string LinkLine(const std::string& absolutePath);

struct Line {
  Kind kind = Kind::Other;
  std::vector<std::string> fields;  // field 0 is the kind word as written
};

// Splits a record line; the kind word is matched as a whole field, ignoring case.
Line ParseRecordLine(const std::string& text);

// True when the record can hold an installed file: its line, and the folder line of each folder
// level on its way, read back as that very path and flag. A comma outside brackets, or a bracket
// or quote left open, would make the uninstaller read another name (and delete another file).
bool RecordCanHold(const std::string& relativeFile, int keepFlag);

// The root of a "reg," line by its name, compared ignoring case: "HKEY_LOCAL_MACHINE",
// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS", "HKEY_PERFORMANCE_DATA",
// "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA". Nothing for any other name: the registry object then
// keeps the root it has (HKEY_CURRENT_USER when none was chosen).
std::optional<RegRoot> RootKeyByName(const std::string& name);

// The stored form: each line followed by CR LF.
std::string JoinRecord(const std::vector<std::string>& lines);
// Reads the stored form back: CR, LF or CR LF end a line; a zero byte ends the text.
std::vector<std::string> SplitRecord(const std::string& text);

// Whether a line of an earlier record may be carried into a new one (engine/RecordCarry.h: only
// what the current settings could have made).
using CarryFilter = std::function<bool(const Line& line)>;

// The record of a repeated installation into the same folder: newLines as they are, then every
// line of the earlier installation's record (earlierLines, read from the UnInstall.exe being
// replaced) that mayCarry lets through and newLines do not already name (same kind and target,
// letter case ignored; a file's keep flag is no part of its target), so that one removal undoes
// both installations. The undo runs from the last line up, so a carried line goes where every
// folder, program-menu folder or registry key holding it lies above it and everything it holds
// lies below it: a container goes just above the first line it holds, anything else at the end.
// The first line ("sub,...") stays first; another product folder chain goes just after it. A
// file that the earlier record keeps (flag 1) stays kept though the new one lists it without the
// flag: an upgrade must not turn the user's data into removable product files. Lines of an
// unknown kind, or too short to name a target, are not carried. One pass over each record, with
// hash look-ups: the cost per line does not grow with the records.
std::vector<std::string> MergeEarlierRecord(const std::vector<std::string>& newLines,
                                            const std::vector<std::string>& earlierLines, const CarryFilter& mayCarry);

}  // namespace record
