#include "ui/uDialogMisc.h"

#include "common/uAnsiLowerCase.h"
#include "forms/Application.h"

std::string ExpandAppTitle(const std::string& title) {
  return ReplaceAllNoCase(title.empty() ? "%%%app" : title, "%%%app", Application().Title());
}

std::string HotkeyOf(const std::string& caption) {
  for (std::size_t i = 0; i < caption.size(); i += CharLengthAt(caption, i)) {
    if (caption[i] == '(') return i + 1 < caption.size() ? caption.substr(i + 1, 1) : std::string();
  }
  return std::string();
}

std::string ExpandLineBreaks(const std::string& text) { return ReplaceAllNoCase(text, "%%%n", "\r\n"); }

bool IsHotkey(char typed, const std::string& key) {
  return !key.empty() && SameTextNoCase(std::string(1, typed), key);
}
