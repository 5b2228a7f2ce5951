/*
 * Splits a line into fields one character at a time, taking a double-byte character as a whole,
 * and builds each field in a TStringWriter that GetText reads out and Clear empties at every
 * split. Bracket depth and a quote flag decide whether a separator splits, and the last character
 * read decides whether an empty last field is added.
 */
#include "common/FieldSplitter.h"

#include <algorithm>
#include <cstring>

#include "common/uAnsiLowerCase.h"

void TStringWriter::Reserve(std::int32_t length) {
  const std::int32_t r = std::max<std::int32_t>(length, 0);
  // Rounds up to the next multiple of 128 strictly above r: r = 0 or 127 gives 128, and r = 128
  // gives 256. So Clear shrinks the buffer back to 128 bytes.
  const std::int32_t c = 128 * (r / 128 + 1);
  if (c != capacity_) {
    capacity_ = c;
    buffer_.resize(static_cast<std::size_t>(c));
  }
}

void TStringWriter::Append(const char* run) { AppendBytes(run, std::strlen(run)); }

void TStringWriter::AppendBytes(const char* bytes, std::size_t count) {
  Reserve(used_ + static_cast<std::int32_t>(count));
  std::memcpy(buffer_.data() + used_, bytes, count);
  used_ += static_cast<std::int32_t>(count);
}

void TStringWriter::Clear() {
  Reserve(0);
  used_ = 0;
}

std::vector<std::string> SplitFields(const std::string& separator, const std::string& text,
                                     const SplitOptions& options) {
  const bool skipBlanks = options.skipBlanks, cutComments = options.cutComments;
  const int minCount = options.minCount;
  const char sep0 = separator.size() > 0 ? separator[0] : '\0';
  const char sep1 = separator.size() > 1 ? separator[1] : '\0';
  std::vector<std::string> fields;
  fields.reserve(static_cast<std::size_t>(std::max(8, minCount)));
  TStringWriter field;
  int depth = 0;  // compared with zero by equality: a stray closing bracket blocks later splits
  bool quoted = false;
  char lastLead = 0, lastTrail = 0;
  bool readAny = false;

  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char lead = text[i];
    char trail = 0;
    std::size_t len = 1;
    if (IsLeadByte(static_cast<unsigned char>(lead)) && i + 1 < n) {
      trail = text[i + 1];
      len = 2;
    }
    i += len;
    lastLead = lead;
    lastTrail = trail;
    readAny = true;

    // This is checked before blanks, comments, quotes and brackets, so CR LF splits even inside
    // quotes or brackets; the ++i skips the LF.
    if (lead == '\r' && i < n && text[i] == '\n') {  // CR LF ends a field wherever it stands
      fields.push_back(field.GetText());
      field.Clear();
      ++i;
      continue;
    }
    // Blanks and tabs are dropped wherever they stand, quoted or not, yet still count as the last
    // character read.
    if (skipBlanks && (lead == ' ' || lead == '\t')) continue;
    if (cutComments && lead == '/' && i < n && text[i] == '/') break;
    if (lead == '"') quoted = !quoted;
    if (lead == '{' || lead == '(' || lead == '[') ++depth;
    if (lead == '}' || lead == ')' || lead == ']') --depth;
    // For a single-byte separator sep1 is zero, which matches the zero trail of a single-byte
    // character.
    if (depth == 0 && !quoted && lead == sep0 && trail == sep1) {
      fields.push_back(field.GetText());
      field.Clear();
    } else {
      field.AppendBytes(text.data() + (i - len), len);
    }
  }
  if (field.Used() > 0) fields.push_back(field.GetText());

  // A text that ends in the separator has one more, empty field, even when that last separator
  // stood inside quotes or brackets and did not split.
  if (readAny) {
    // Example: "a,b," with "," gives "a" and "b" from the loop, since an empty field after the
    // last comma is not pushed, and then the empty third field here.
    std::string last(1, lastLead);
    if (lastTrail != 0) last.push_back(lastTrail);
    if (last == separator) fields.emplace_back();
  }
  while (static_cast<int>(fields.size()) < minCount) fields.emplace_back();
  return fields;
}
