/*
 * Checks a build tree's settings, and the media folder when one is given, without building
 * anything, and exits 1 when ReportFindings counts any error.
 */
#include <ostream>

#include "common/PathParts.h"
#include "lint/Lint.h"
#include "tools/packtool/Commands.h"

namespace packtool {

int LintCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (!a.positional.empty()) throw UsageError{"unexpected argument " + a.positional[0]};
  TLintInput input;
  input.root = WithTrailingBackslash(a.Required("--data"));
  const std::string data = FindDataFolder(input.root, err);
  // FindDataFolder has already reported the missing or doubled folder.
  if (data.empty()) return 1;
  input.dataFolder = data + "\\";
  if (auto media = a.values.find("--media"); media != a.values.end()) input.media = media->second;
  input.singleFile = a.flags.count("--single-file") > 0;
  return ReportFindings(LintTree(input, LintMedia), out) > 0 ? 1 : 0;
}

}  // namespace packtool
