// A release build as every front end makes it (`packtool build`, the packager page): the
// Data\ tree checked first as `packtool lint` checks it, then built only when the check allows it, and a
// build that fails part-way leaves no output behind. One gate for both:
//   - an unsafe finding (the installer would reach outside its folders, lose track of a file, or
//     names of the tree or media cannot be held) refuses the build, whatever is asked;
//   - other errors stop it unless the caller builds past them (`packtool build --force`);
//   - warnings and notes never stop it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lint/Lint.h"
#include "packager/ReleaseBuilder.h"

struct ReleaseChecks {
  std::string media;  // the folder beside Installer.exe; checked only with mediaChecks
  // The checks of the media folder (LintMedia), for a front end that carries them; the packager
  // page has no media folder and leaves them out of the program.
  TLintMediaChecks mediaChecks = nullptr;
  bool force = false;  // build past errors that are not unsafe
};

enum class ReleaseVerdict {
  Built,            // the output is complete
  StoppedByErrors,  // errors in the settings, and no force
  RefusedUnsafe,    // an unsafe finding
};

struct ReleaseResult {
  ReleaseVerdict verdict = ReleaseVerdict::Built;
  std::vector<TLintFinding> findings;
  int errors = 0;  // findings of severity Error
};

// Checks build.root + build.dataFolder, hands every finding to showFindings (before any verdict,
// so that the user sees why), and builds when the gate allows it, reporting through log as
// BuildInstaller does. File errors of the build are thrown (EFileError) after the half-written
// output is removed.
ReleaseResult BuildCheckedRelease(const ReleaseBuild& build, const ReleaseChecks& checks,
                                  const std::function<void(const std::vector<TLintFinding>&)>& showFindings,
                                  const std::function<void(const std::string&)>& log);
