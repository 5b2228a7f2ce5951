// The findings written to a stream, for packtool. A file of its own: the installer's packager page
// lists the findings without a stream, and a static program that never names one is spared the
// library's stream and locale code (several hundred KiB in the i686 installer).
#include <ostream>

#include "lint/Lint.h"

int ReportFindings(const std::vector<TLintFinding>& findings, std::ostream& out) {
  int errors = 0, warnings = 0;
  for (const TLintFinding& f : findings) {
    out << FormatFinding(f) << "\n";
    if (f.severity == LintSeverity::Error) ++errors;
    if (f.severity == LintSeverity::Warning) ++warnings;
  }
  if (errors == 0 && warnings == 0) {
    out << "lint: clean\n";
  } else {
    out << "lint: " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning\n" : " warnings\n");
  }
  return errors;
}
