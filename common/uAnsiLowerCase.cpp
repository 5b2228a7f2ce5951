#include "common/uAnsiLowerCase.h"

namespace {

unsigned char FoldByte(unsigned char b) { return (b >= 'A' && b <= 'Z') ? b + 0x20 : b; }

// True when pattern matches text at position i, character by character, with single-byte ASCII
// letters compared ignoring case and double-byte characters compared exactly.
bool MatchesAt(const std::string& text, std::size_t i, const std::string& pattern) {
  if (text.size() - i < pattern.size()) return false;
  std::size_t k = 0;
  while (k < pattern.size()) {
    const std::size_t len = CharLengthAt(pattern, k);
    if (len == 2) {
      if (text[i + k] != pattern[k] || text[i + k + 1] != pattern[k + 1]) return false;
      // The text must not hold a single-byte character where the pattern holds a lead byte;
      // equal bytes guarantee that, since both are read as lead bytes.
    } else {
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      const unsigned char p = static_cast<unsigned char>(pattern[k]);
      if (FoldByte(t) != FoldByte(p)) return false;
      // A pattern ending in a lone lead byte matches only a lone lead byte at the text's end or
      // the first byte of a character: make sure we do not split a text character.
      if (IsLeadByte(t) && i + k + 1 < text.size() && k + 1 == pattern.size()) return false;
    }
    k += len;
  }
  return true;
}

}  // namespace

std::string FoldCase(const std::string& s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t len = CharLengthAt(out, i);
    if (len == 1) out[i] = static_cast<char>(FoldByte(static_cast<unsigned char>(out[i])));
    i += len;
  }
  return out;
}

std::string ReplaceAllNoCase(const std::string& text, const std::string& pattern,
                             const std::string& value) {
  if (pattern.empty()) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (MatchesAt(text, i, pattern)) {
      out += value;
      i += pattern.size();
      continue;
    }
    const std::size_t len = CharLengthAt(text, i);
    out.append(text, i, len);
    i += len;
  }
  return out;
}

std::size_t FindText(const std::string& text, const std::string& pattern, std::size_t from) {
  if (pattern.empty()) return from <= text.size() ? from : std::string::npos;
  // A pattern that ends in a lone lead byte must not take the first half of a text character.
  std::size_t lastStart = 0;
  for (std::size_t k = 0; k < pattern.size(); k += CharLengthAt(pattern, k)) lastStart = k;
  const bool endsInLoneLead = IsLeadByte(static_cast<unsigned char>(pattern[lastStart])) && lastStart + 1 == pattern.size();
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    if (text.size() - i < pattern.size()) break;
    if (i < from) continue;
    if (text.compare(i, pattern.size(), pattern) != 0) continue;
    if (endsInLoneLead && i + pattern.size() < text.size()) continue;
    return i;
  }
  return std::string::npos;
}

bool SameTextNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}
