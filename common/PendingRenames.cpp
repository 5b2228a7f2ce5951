/*
 * Walks the list pair by pair, a source text then a target text, and cuts the first matching pair
 * out of a copy.
 */
#include "common/PendingRenames.h"

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameIgnoringAsciiCase(const std::u16string& a, std::size_t at, std::size_t length, const std::u16string& b) {
  if (length != b.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (FoldAscii(a[at + i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The end of the text that starts at `at`: its zero, or the end of the list.
std::size_t TextEnd(const std::u16string& list, std::size_t at) {
  const std::size_t zero = list.find(u'\0', at);
  return zero == std::u16string::npos ? list.size() : zero;
}

}  // namespace

std::u16string WithoutPendingOperation(const std::u16string& list, const std::u16string& source, bool& removed) {
  removed = false;
  std::size_t at = 0;
  // An empty source is the list's final zero, and the loop stops there. Example: removing "z" from
  // X,0,Y,0,Z,0,0,0 skips X→Y, matches Z with its empty target, and keeps X,0,Y,0 plus the final
  // zero.
  while (at < list.size() && list[at] != u'\0') {
    const std::size_t sourceEnd = TextEnd(list, at);
    if (sourceEnd == list.size()) break;  // a source cut short
    const std::size_t targetEnd = TextEnd(list, sourceEnd + 1);
    const std::size_t pairEnd = targetEnd == list.size() ? list.size() : targetEnd + 1;
    if (SameIgnoringAsciiCase(list, at, sourceEnd - at, source)) {
      removed = true;
      return list.substr(0, at) + list.substr(pairEnd);
    }
    at = pairEnd;
  }
  return list;
}
