/*
 * Helpers the two message dialogs share: expanding the "%%%app" and "%%%n" markers, finding a
 * caption's access key after its "(", and estimating how many lines a message wraps to, which
 * TDialogFrame::SetMessage uses to grow the dialog.
 */
#include "ui/uDialogMisc.h"

#include <algorithm>

#include "common/uAnsiLowerCase.h"
#include "forms/Application.h"

std::string ExpandAppTitle(const std::string& title) {
  // An empty title is first turned into "%%%app", so it comes out as the application title alone.
  return ReplaceAllNoCase(title.empty() ? "%%%app" : title, "%%%app", Application().Title());
}

std::string HotkeyOf(const std::string& caption) {
  // Steps by CharLengthAt so the scan stays on character boundaries while it looks for "(".
  for (std::size_t i = 0; i < caption.size(); i += CharLengthAt(caption, i)) {
    if (caption[i] == '(') return i + 1 < caption.size() ? caption.substr(i + 1, 1) : std::string();
  }
  return std::string();
}

std::string ExpandLineBreaks(const std::string& text) { return ReplaceAllNoCase(text, "%%%n", "\r\n"); }

bool IsHotkey(char typed, const std::string& key) {
  return !key.empty() && SameTextNoCase(std::string(1, typed), key);
}

int WrappedLineCount(const std::string& text, int columns) {
  // With one column a double-byte character would never fit, and the inner loop would break at
  // once without moving forward.
  columns = std::max(columns, 2);  // room for one double-byte character
  int lines = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::size_t stop = end;
    // A CR is dropped only when an LF follows it; a CR ending the last line still takes a cell.
    if (stop > start && text[stop - 1] == '\r' && !last) --stop;
    // One source line, cut into the lines it is drawn as.
    std::size_t pos = start;
    do {
      int used = 0;
      std::size_t i = pos, breakAfter = std::string::npos;
      while (i < stop) {
        const std::size_t len = std::min(CharLengthAt(text, i), stop - i);
        const int cells = len > 1 ? 2 : 1;
        // With 4 columns, "ab cdef" fills "ab c" and remembers the break after the blank; "cdef"
        // then fits on a second line, so the count is 2.
        if (used + cells > columns) break;
        used += cells;
        if (text[i] == ' ') breakAfter = i + 1;
        i += len;
      }
      // An empty source line still counts as one line, since the do loop runs once.
      ++lines;
      if (i >= stop) break;
      pos = breakAfter != std::string::npos ? breakAfter : i;
      while (pos < stop && text[pos] == ' ') ++pos;  // the blanks at a break are not drawn
    } while (pos < stop);
    if (last) break;
    start = end + 1;
  }
  return lines;
}
