#include <ostream>
#include <vector>

#include "common/PathParts.h"
#include "lint/Lint.h"
#include "packager/CheckedRelease.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

int BuildCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
  ReleaseBuild build;
  build.programPath = a.Required("--program");
  build.root = WithTrailingBackslash(a.Required("--data"));
  build.outputPath = a.Required("-o");
  build.compress = !a.flags.count("--no-compress");
  build.code = !a.flags.count("--no-code");
  build.singleFile = a.flags.count("--single-file") > 0;
  if (!a.positional.empty()) throw UsageError{"unexpected argument " + a.positional[0]};
  const std::string data = FindDataFolder(build.root, err);
  if (data.empty()) return 1;
  build.dataFolder = data + "\\";
  // The settings (and, given the media folder, the product's names) are checked first: errors stop
  // the build unless --force; an installation that would reach outside its folders or lose track
  // of a file is never built, since the installer would refuse it anyway.
  const auto media = a.values.find("--media");
  ReleaseChecks checks;
  checks.media = media != a.values.end() ? media->second : std::string();
  // With SingleFile=TRUE in the settings the product is packed from there (else from DIR).
  build.media = checks.media;
  checks.mediaChecks = LintMedia;
  checks.force = a.flags.count("--force") > 0;
  // The builder's lines name the files it packs, with no other backslash.
  const ReleaseResult result = BuildCheckedRelease(
      build, checks, [&](const std::vector<TLintFinding>& findings) { ReportFindings(findings, out); },
      [&](const std::string& line) { out << ShownPath(line) << "\n"; });
  switch (result.verdict) {
    case ReleaseVerdict::Built:
      break;
    case ReleaseVerdict::RefusedUnsafe:
      err << "packtool: build refused: the settings or the product's names reach outside their folders or cannot be "
             "recorded for the uninstaller, or names of the tree cannot be packed as they are (see the errors above)\n";
      return 1;
    case ReleaseVerdict::StoppedByErrors:
      err << "packtool: build stopped by " << result.errors << " error(s) in the settings (--force builds anyway)\n";
      return 1;
  }
  return 0;
}

}  // namespace packtool
