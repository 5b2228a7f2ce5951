// What packtool build refuses to build from: settings whose paths would reach outside the
// installation folder or the shell folders, and product files whose names the uninstall record
// cannot hold. Each problem is one line of text that names the setting or the file.
#pragma once

#include <string>
#include <vector>

class TMessageTable;

// The lines of every package block ("package0", "package1", ...) whose path, DestDirectory, the
// ShortcutMenuName and the link name of each shortcut entry: refused when rooted, with a drive, a
// ":" or a ".." level.
std::vector<std::string> SettingsPathProblems(const TMessageTable& settings);

// The files below mediaFolder (ending with "\") whose relative names the record cannot hold.
std::vector<std::string> MediaNameProblems(const std::string& mediaFolder);
