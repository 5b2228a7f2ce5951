// The commands of packtool, one file each; each returns the process exit code (0 success, 1 a
// failure or damaged input) and throws UsageError for a mistake in its arguments.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/packtool/Arguments.h"

namespace packtool {

// build --program FILE --data DIR -o OUT [--no-compress] [--no-code] [--media DIR] [--force]
int BuildCommand(const Arguments& a, std::ostream& out, std::ostream& err);
// lint --data DIR [--media DIR]: exit 0 without errors (warnings alone included), 1 with errors.
int LintCommand(const Arguments& a, std::ostream& out, std::ostream& err);
int InfoCommand(const std::string& path, std::ostream& out, std::ostream& err);
int ListCommand(const std::string& path, std::ostream& out, std::ostream& err);
int VerifyCommand(const std::string& path, std::ostream& out, std::ostream& err);
int ExtractCommand(const std::string& path, const std::string& folder, std::ostream& out, std::ostream& err);
// manifest FILE --data DIR --url URL [--version V] [--id ID] [--license L] [--description D] [-o DIR]:
// the package manager's version, installer and default-locale manifests of a built installer.
int ManifestCommand(const Arguments& a, std::ostream& out, std::ostream& err);
// compress IN OUT, or expand IN OUT: a raw compressed stream, without a pack around it.
int TransformCommand(const std::string& in, const std::string& outPath, bool expand, std::ostream& err);

// The Data folder of a build tree in any letter case; reports and answers empty when there is
// none, or more than one (Data and data on a file system that tells them apart).
std::string FindDataFolder(const std::string& root, std::ostream& err);

}  // namespace packtool
