/*
 * Cuts a command line into arguments by this program's own quote and backslash rules, then reads
 * each argument as a switch, ignoring ASCII case. ReadSwitches joins the steps: SplitCommandLine,
 * then ParseSwitches, then a refusal of an open quote, then a scan of the raw text for /S or
 * /SILENT. Values of /D= and /LOG= are refused when, once cut into blank-separated words with
 * their quotes dropped, they hold a switch word. Parsing stops at the first argument it cannot
 * read and keeps that argument in refused.
 */
#include "wizard/Switches.h"

#include <cctype>

#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"

namespace {

// Compares with toupper byte by byte; an empty prefix always matches.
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
  // An exact match is a prefix match of equal length.
  return text.size() == n && StartsWithNoCase(text, name);
}

// A decimal index of at most six digits (the settings hold far fewer types).
std::optional<int> ParseIndex(const std::string& text) {
  // At most six digits keeps the value at or below 999999, inside int; a sign or empty text is
  // refused, and "01" reads as 1.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<TShortcutChoices> ParseShortcuts(const std::string& text) {
  TShortcutChoices chosen;
  std::size_t from = 0;
  // The loop runs while from is at most the size, so a trailing comma yields a last empty word,
  // which is refused: "desktop," fails, while "desktop,Startup" sets two flags and a repeated word
  // is harmless.
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    const std::string word = text.substr(from, comma - from);
    if (IsNoCase(word, "programs")) chosen.programs = true;
    else if (IsNoCase(word, "desktop")) chosen.desktop = true;
    else if (IsNoCase(word, "startup")) chosen.startup = true;
    else if (IsNoCase(word, "allusers")) chosen.allUsers = true;
    else if (!(word.empty() && text.empty())) return std::nullopt;  // "" alone means none
    // After the last word, comma equals the size, so from passes it and the loop ends.
    from = comma + 1;
  }
  return chosen;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A word of a value that is a switch of its own: what a quote in the wrong place swallowed.
bool IsSwitchWord(const std::string& word) {
  return IsNoCase(word, "/S") || IsNoCase(word, "/SILENT") || IsNoCase(word, "/NORESTART") ||
         IsNoCase(word, "/ALLOWDOWNGRADE") || IsNoCase(word, "/CLOSEAPPLICATIONS") ||
         StartsWithNoCase(word, "/D=") || StartsWithNoCase(word, "/TYPE=") || StartsWithNoCase(word, "/SHORTCUTS=") ||
         StartsWithNoCase(word, "/LOG=");
}

// The words of text cut at blanks and tabs only, each with its quotes dropped.
std::vector<std::string> Words(const std::string& text) {
  // A new word opens only after a non-empty one, so runs of blanks make no empty words; quotes
  // vanish wherever they are: a "/S x gives a, /S and x.
  std::vector<std::string> words(1);
  for (char c : text) {
    if (IsBlank(c)) {
      if (!words.back().empty()) words.emplace_back();
    } else if (c != '"') {
      words.back() += c;
    }
  }
  return words;
}

bool HoldsSwitchWord(const std::string& value) {
  for (const std::string& word : Words(value)) {
    if (IsSwitchWord(word)) return true;
  }
  return false;
}

}  // namespace

TCommandLine SplitCommandLine(const std::string& text) {
  TCommandLine line;
  bool inArgument = false;
  bool quoted = false;
  std::size_t backslashes = 0;  // a run of them not yet written, waiting to see what follows
  // Opens an argument at its first non-blank character and records its offset for TextFrom; it
  // does nothing inside an argument.
  const auto begin = [&](std::size_t at) {
    if (inArgument) return;
    inArgument = true;
    line.args.emplace_back();
    line.starts.push_back(at);
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = CharLengthAt(text, i);
    const char c = text[i];
    if (len == 1 && c == '\\') {
      begin(i);
      ++backslashes;
    } else if (len == 1 && c == '"') {
      begin(i);
      line.args.back().append((backslashes + 1) / 2, '\\');
      backslashes = 0;
      quoted = !quoted;
    } else {
      if (backslashes) line.args.back().append(backslashes, '\\');
      backslashes = 0;
      // A blank inside quotes falls to the else branch and is kept as text; outside, it ends the
      // argument and adds nothing.
      if (len == 1 && IsBlank(c) && !quoted) {
        inArgument = false;
      } else {
        begin(i);
        line.args.back().append(text, i, len);
      }
    }
    i += len;
  }
  // Pending backslashes at the end of the text are written as they are; an argument exists because
  // the backslash called begin.
  if (backslashes) line.args.back().append(backslashes, '\\');
  line.quoteLeftOpen = quoted;
  return line;
}

std::string TextFrom(const std::string& text, const TCommandLine& line, std::size_t first) {
  // Offsets point into the raw text, so quotes and backslashes come through unchanged.
  return first < line.starts.size() ? text.substr(line.starts[first]) : std::string();
}

bool AsksForSilence(const std::string& text) {
  for (const std::string& word : Words(text)) {
    if (IsNoCase(word, "/S") || IsNoCase(word, "/SILENT")) return true;
  }
  return false;
}

TSwitches ReadSwitches(const std::string& commandLine, std::size_t first) {
  const TCommandLine line = SplitCommandLine(commandLine);
  TSwitches s = ParseSwitches(line.args, first);
  // A refusal from parsing wins; an open quote refuses the last argument only when any argument
  // lies at or after first.
  if (s.refused.empty() && line.quoteLeftOpen && first < line.args.size()) s.refused = line.args.back();
  // Silence is taken even from a refused line, so /S swallowed by a quote still suppresses the
  // window.
  s.silent = s.silent || AsksForSilence(TextFrom(commandLine, line, first));
  return s;
}

TSwitches ParseSwitches(const std::vector<std::string>& args, std::size_t first) {
  TSwitches s;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns a copy with refused set, ending the parse with everything read before this argument.
    const auto refuse = [&] {
      s.refused = arg;
      return s;
    };
    // A switch given twice simply sets its field again; the last value wins.
    if (IsNoCase(arg, "/S") || IsNoCase(arg, "/SILENT")) {
      s.silent = true;
    } else if (IsNoCase(arg, "/NORESTART")) {
      s.noRestart = true;
    } else if (IsNoCase(arg, "/ALLOWDOWNGRADE")) {
      s.allowDowngrade = true;
    } else if (IsNoCase(arg, "/CLOSEAPPLICATIONS")) {
      s.closeApplications = true;
    } else if (StartsWithNoCase(arg, "/D=")) {
      // The system split an unquoted folder at its blanks: the pieces up to the next switch are
      // the rest of it.
      std::string folder = arg.substr(3);
      while (i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '/')) folder += " " + args[++i];
      // The pieces are joined by one blank each: "/D=C:\Program" and "Files\Tool" give "C:\Program
      // Files\Tool".
      if (TrimControls(folder).empty() || HoldsSwitchWord(folder)) return refuse();
      s.folder = TrimControls(folder);
    } else if (StartsWithNoCase(arg, "/TYPE=")) {
      // Six characters skip "/TYPE="; "/TYPE=-1" or "/TYPE=" is refused.
      s.type = ParseIndex(arg.substr(6));
      if (!s.type) return refuse();
    } else if (StartsWithNoCase(arg, "/SHORTCUTS=")) {
      // Eleven characters skip "/SHORTCUTS="; an empty list is accepted with every choice off.
      s.shortcuts = ParseShortcuts(arg.substr(11));
      if (!s.shortcuts) return refuse();
    } else if (StartsWithNoCase(arg, "/LOG=")) {
      if (TrimControls(arg.substr(5)).empty() || HoldsSwitchWord(arg.substr(5))) return refuse();
      s.logPath = TrimControls(arg.substr(5));
    } else {
      // A bare word, or a switch name with a wrong suffix such as /SX, is refused.
      return refuse();
    }
  }
  return s;
}
