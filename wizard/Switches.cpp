#include "wizard/Switches.h"

#include <cctype>

#include "common/uMisc.h"

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size() ||
        std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool IsNoCase(const std::string& text, const char* name) {
  std::size_t n = 0;
  while (name[n]) ++n;
  return text.size() == n && StartsWithNoCase(text, name);
}

// A decimal index of at most six digits (the settings hold far fewer types).
std::optional<int> ParseIndex(const std::string& text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<TShortcutSwitches> ParseShortcuts(const std::string& text) {
  TShortcutSwitches chosen;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    const std::string word = text.substr(from, comma - from);
    if (IsNoCase(word, "programs")) chosen.programs = true;
    else if (IsNoCase(word, "desktop")) chosen.desktop = true;
    else if (IsNoCase(word, "startup")) chosen.startup = true;
    else if (IsNoCase(word, "allusers")) chosen.allUsers = true;
    else if (!(word.empty() && text.empty())) return std::nullopt;  // "" alone means none
    from = comma + 1;
  }
  return chosen;
}

}  // namespace

TSwitches ParseSwitches(const std::vector<std::string>& args, std::size_t first) {
  TSwitches s;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto refuse = [&] {
      s.refused = arg;
      return s;
    };
    if (IsNoCase(arg, "/S") || IsNoCase(arg, "/SILENT")) {
      s.silent = true;
    } else if (IsNoCase(arg, "/NORESTART")) {
      s.noRestart = true;
    } else if (StartsWithNoCase(arg, "/D=")) {
      // The system split an unquoted folder at its blanks: the pieces up to the next switch are
      // the rest of it.
      std::string folder = arg.substr(3);
      while (i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '/')) folder += " " + args[++i];
      if (TrimControls(folder).empty()) return refuse();
      s.folder = TrimControls(folder);
    } else if (StartsWithNoCase(arg, "/TYPE=")) {
      s.type = ParseIndex(arg.substr(6));
      if (!s.type) return refuse();
    } else if (StartsWithNoCase(arg, "/SHORTCUTS=")) {
      s.shortcuts = ParseShortcuts(arg.substr(11));
      if (!s.shortcuts) return refuse();
    } else if (StartsWithNoCase(arg, "/LOG=")) {
      if (TrimControls(arg.substr(5)).empty()) return refuse();
      s.logPath = TrimControls(arg.substr(5));
    } else {
      return refuse();
    }
  }
  return s;
}
