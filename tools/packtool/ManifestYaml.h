// The three files of a package submission to Windows' package manager (version, installer and
// default-locale manifests), as YAML in UTF-8. Every free text is written as a single-quoted
// scalar, so that no value (a version such as 1.10, a name with ": " or "#") changes its type or
// meaning; the fixed words of the schema are written plain.
#pragma once

#include <string>
#include <vector>

#include "tools/packtool/ManifestValues.h"

namespace packtool {

// The schema version written. 1.28.0 is the newest the package manager documents, but its
// submission service refused it in August 2026 while it took 1.12.0; every field written here has
// the same form in both.
inline constexpr char kManifestSchemaVersion[] = "1.12.0";
// The installer's pages are Japanese.
inline constexpr char kManifestLocale[] = "ja-JP";

// An exit code of the installer and the package manager's response to it.
struct TReturnCode {
  int code;
  const char* response;
};
// The non-zero exit codes the manifest names, with their responses.
const std::vector<TReturnCode>& ManifestReturnCodes();

struct ManifestFile {
  std::string name;  // in the program's text: identifier + ".yaml", ".installer.yaml", ".locale.ja-JP.yaml"
  std::string text;  // UTF-8
};

// The version, installer and default-locale manifests, in that order.
std::vector<ManifestFile> ManifestFiles(const ManifestValues& values);

// value as a YAML single-quoted scalar ('' for a quote). The values are single lines: the caller
// refuses control characters.
std::string YamlQuoted(const std::string& value);

}  // namespace packtool
