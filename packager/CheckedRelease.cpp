/*
 * Lints the tree, counts its Error findings and shows all findings, then builds only when no
 * finding is unsafe and either there are no errors or force is set. Otherwise it records the
 * verdict and returns without building; a completed build keeps the default verdict Built.
 */
#include "packager/CheckedRelease.h"

ReleaseResult BuildCheckedRelease(const ReleaseBuild& build, const ReleaseChecks& checks,
                                  const std::function<void(const std::vector<TLintFinding>&)>& showFindings,
                                  const std::function<void(const std::string&)>& log) {
  ReleaseResult result;
  result.findings = LintTree({build.root, build.dataFolder, checks.media, build.singleFile}, checks.mediaChecks);
  for (const TLintFinding& f : result.findings) {
    if (f.severity == LintSeverity::Error) ++result.errors;
  }
  if (showFindings) showFindings(result.findings);
  if (HasUnsafeFinding(result.findings)) {
    result.verdict = ReleaseVerdict::RefusedUnsafe;
  } else if (result.errors > 0 && !checks.force) {
    result.verdict = ReleaseVerdict::StoppedByErrors;
  } else {
    BuildInstaller(build, log);
  }
  return result;
}
