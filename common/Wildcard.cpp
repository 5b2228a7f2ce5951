#include "common/Wildcard.h"

#include "common/uAnsiLowerCase.h"

namespace {

// Greedy matching over whole characters that returns to the last "*" on a mismatch.
bool Match(const std::string& p, std::size_t pEnd, const std::string& n) {
  std::size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < pEnd) {
      const std::size_t pl = CharLengthAt(p, pi), nl = CharLengthAt(n, ni);
      if (pl == 1 && p[pi] == '?') {
        pi += 1;
        ni += nl;
        continue;
      }
      if (pl == 1 && p[pi] == '*') {
        star = pi++;
        resume = ni;
        continue;
      }
      if (pl == nl && p.compare(pi, pl, n, ni, nl) == 0) {
        pi += pl;
        ni += nl;
        continue;
      }
    }
    if (star == std::string::npos) return false;
    // The "*" takes one character more.
    pi = star + 1;
    resume += CharLengthAt(n, resume);
    ni = resume;
  }
  while (pi < pEnd && p[pi] == '*') ++pi;
  return pi == pEnd;
}

}  // namespace

bool WildcardMatchNoCase(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;  // every listing asks for these
  const std::string p = FoldCase(pattern), n = FoldCase(name);
  if (Match(p, p.size(), n)) return true;
  // Neither "." nor "*" is ever a trail byte, so the ending is read on its bytes.
  return p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 && n.find('.') == std::string::npos &&
         Match(p, p.size() - 2, n);
}
