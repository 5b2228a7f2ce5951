// The values of a package manifest for Windows' package manager, read from what the installer
// itself will write: the uninstall key's values come from the settings' Registry entries and its
// name from KeyName, exactly as the installation writes them (engine/RegistryEntries.h), so that
// the package manager finds the installed product under the names the manifest gives.
#pragma once

#include <string>
#include <vector>

#include "settings/MessageTable.h"

namespace packtool {

// What the command line gives. Texts in the program's Shift-JIS.
struct ManifestRequest {
  std::string installer;    // the built Installer.exe
  std::string url;          // where users download it (http or https)
  std::string version;      // PackageVersion; empty: the settings' DisplayVersion
  std::string identifier;   // PackageIdentifier; empty: Publisher.KeyName without blanks
  std::string license;      // License; empty: an error
  std::string description;  // ShortDescription; empty: a Comments entry of the settings
};

// Every value UTF-8, as the manifest is written.
struct ManifestValues {
  std::string identifier;
  std::string identifierName;  // the identifier in the program's text, for the file names
  std::string packageVersion;
  std::string displayName;
  std::string publisher;
  std::string displayVersion;
  std::string productCode;  // KeyName: the name of the uninstall key
  std::string url;
  std::string sha256;        // upper-case hex of the installer file
  std::string architecture;  // x86 or x64, from the program's header
  std::string license;
  std::string shortDescription;
};

// The string value the installation writes to the uninstall key under this name (the last
// Registry entry of that name wins, as the later write does), or none. A value that holds the
// installation folder ("%%%dir") is no fixed text: problem says so.
struct TUninstallValue {
  bool found = false;
  int entry = -1;  // the number of the Registry entry; -1 for the ProductVersion setting
  std::string text;
  std::string problem;
};
TUninstallValue UninstallValue(const TMessageTable& settings, const std::string& name);

// The first Registry number that no entry uses, to name in the advice; -1 when all 32 are taken.
int FreeRegistryEntry(const TMessageTable& settings);

// Reads the values; each that is missing or unusable adds one line to problems (in the program's
// text) that names the setting (or option) to add. The installer file is read for its hash and architecture.
ManifestValues ReadManifestValues(const ManifestRequest& request, const TMessageTable& settings,
                                  std::vector<std::string>& problems);

// Shift-JIS to UTF-8 through the platform's code page 932; false when a byte is no character.
bool ShiftJisToUtf8(const std::string& sjis, std::string& utf8);

}  // namespace packtool
