// The settings file's own checks: keys, package blocks and their lines, the install-type lists,
// registry entries, and the programs that launch and shortcuts point at.
#include <algorithm>
#include <optional>

#include "common/PathParts.h"
#include "common/Version.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "engine/RegistryEntries.h"
#include "engine/UninstallRecord.h"
#include "engine/uShortcut.h"
#include "settings/SettingKeys.h"
#include "lint/LintChecks.h"

namespace {

constexpr const char* kPackagePrefix = key::package;
// Each family below is walked only through numbers 0 to 31. An entry with a higher number gets
// none of these checks.
constexpr std::int32_t kFamilyEntries = 32;  // Registry0 ... Registry31 and the shortcut families
constexpr const char* kShortcutFamilies[] = {key::Shortcut, key::ShortcutDesktop, key::ShortcutStartup};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsCommentName(const std::string& name) { return name.rfind("//", 0) == 0; }

// The known key nearest to an unknown name, or empty when none is close.
std::string NearestKey(const std::string& name) {
  // No key is half this long; a longer name is no misspelling of one, and the distance to each
  // key costs the product of the lengths.
  constexpr std::size_t kLongestMisspelling = 64;
  if (name.size() > kLongestMisspelling) return std::string();
  // A family member is compared with the same number, so "Regsitry5" meets "Registry5".
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  // The trailing digits become the number appended to family keys. A name without trailing digits
  // is compared with member 0, so "Regstry" meets "Registry0".
  const std::string number = digits < name.size() ? name.substr(digits) : "0";
  // Only a key this close is suggested (a third of the name, and always two edits).
  const std::size_t allowed = std::max<std::size_t>(2, name.size() / 3);
  std::string best;
  // Starting one above "allowed", only a key at most "allowed" edits away can ever be taken. A
  // 9-letter name gets max(2, 3) = 3, so a key 4 edits away gives no suggestion.
  std::size_t bestDistance = allowed + 1;
  for (const TSettingKey& key : SettingKeys()) {
    // A family key is compared as its name with the same number, and any other key as its plain
    // name.
    const std::string candidate = key.familySize == 0 ? std::string(key.name) : key.name + number;
    // The difference in length is a floor of the distance: most keys need no computing.
    const std::size_t floor = std::max(name.size(), candidate.size()) - std::min(name.size(), candidate.size());
    // Skips keys that cannot beat the best so far. Since only a strictly smaller distance replaces
    // "best", a tie keeps the key that comes first in SettingKeys().
    if (floor >= bestDistance) continue;
    const std::size_t d = EditDistanceNoCase(name, candidate);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  // Empty when no key came within "allowed".
  return best;
}

// The family test comes first. A member numbered at or above its family's size, such as N or more
// for a family of N, gets the range message and no spelling suggestion.
std::string UnknownKeyMessage(const std::string& name) {
  for (const TSettingKey& key : SettingKeys()) {
    const std::int32_t n = key.familySize > 0 ? FamilyNumber(name, key.name) : -1;
    if (n >= key.familySize && key.familySize > 0) {
      return "unknown key; the installer reads " + std::string(key.name) + "0 to " + key.name +
             std::to_string(key.familySize - 1) + " only";
    }
  }
  std::string message = "unknown key";
  const std::string nearest = NearestKey(name);
  if (!nearest.empty()) message += "; did you mean " + nearest + "?";
  // TrimControls changes the name only when it starts or ends with blanks or control characters.
  if (TrimControls(name) != name) message += " (blanks around a name are part of it)";
  return message;
}

// Why a list path leaves its folder, for a path StaysInsideFolder refuses.
std::string LeavesFolderReason(const std::string& path) {
  // The reasons are tried in order: rooted, then a ":", and ".." is left by elimination, since the
  // caller passes only paths StaysInsideFolder refused.
  if (path[0] == '\\' || path[0] == '/') return "is rooted (\"\\\" or \"/\" first)";
  // Steps one whole character at a time, so only a ":" that starts a character counts.
  for (std::size_t i = 0; i < path.size(); i += CharLengthAt(path, i)) {
    if (path[i] == ':') return "names a drive or stream (\":\")";
  }
  return "climbs out of its folder (\"..\")";
}

// One pass over the settings lines. A "package<N>=" line opens a block, and the lines after it
// belong to that block until "}" or the next package head. Other lines are settings, recorded in
// firstLines. Closed blocks go to context.blocks.
class SettingsWalk {
 public:
  explicit SettingsWalk(TLintContext& c) : c_(c) {}

  void Run() {
    const std::vector<std::string>& lines = c_.table.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::int32_t lineNo = static_cast<std::int32_t>(i + 1);
      // Inside a block, a line is first offered to the block. Only a line the block refuses, a new
      // package head, is then read as a setting, so that head opens its own block.
      if (block_ && TakeBlockLine(lines[i], lineNo)) continue;
      TakeSettingLine(lines[i], lineNo);
    }
    // A block still open at the end is reported. If it is the first of its number, it is still
    // kept, so its lines get checked.
    if (block_) Unclosed("the end of the file");
  }

 private:
  // A line inside a block: true when it belongs to the block (the "}" included).
  bool TakeBlockLine(const std::string& line, std::int32_t lineNo) {
    const std::string trimmed = TrimControls(line);
    if (trimmed == "}") {
      block_->closed = true;
      Finish();
      return true;
    }
    // A package head met inside an open block ends that block as unclosed. Returning false hands
    // the head to TakeSettingLine.
    const std::size_t eq = SettingSeparator(line);
    if (eq != std::string::npos && FamilyNumber(line.substr(0, eq), kPackagePrefix) >= 0) {
      Unclosed("line " + std::to_string(lineNo));
      return false;
    }
    // Blank lines, "{" and comment lines belong to the block without becoming items. Every other
    // line is parsed from its trimmed text as a list line.
    if (trimmed.empty() || trimmed == "{" || trimmed.rfind("//", 0) == 0) return true;
    block_->items.push_back({lineNo, ParseInstallListLine(trimmed)});
    return true;
  }

  void TakeSettingLine(const std::string& line, std::int32_t lineNo) {
    const std::size_t eq = SettingSeparator(line);
    if (eq == std::string::npos) return;
    const std::string name = line.substr(0, eq);
    // The installer never finds such a line; authors use it to switch a setting off.
    if (IsCommentName(name)) return;
    const auto [first, isFirst] = c_.firstLines.emplace(FoldCase(name), lineNo);
    if (!isFirst) {
      c_.Add(LintSeverity::Warning, lineNo, name,
             "given again; the installer reads the first one, line " + std::to_string(first->second));
    }
    // Package heads go into firstLines too, so a second "package0=" warns as given again. Its
    // block is still walked for a missing "}", but Finish drops it.
    const std::int32_t number = FamilyNumber(name, kPackagePrefix);
    if (number >= 0) {
      // block_ is always empty here: Run reaches this inside a block only after Unclosed has reset
      // it.
      block_ = TListBlock{number, lineNo, false, {}};
      blockRead_ = isFirst;
      return;
    }
    // Package heads never reach this test. Any other name missing from SettingKeys() warns, with a
    // suggestion when one is close.
    if (!FindSettingKey(name)) c_.Add(LintSeverity::Warning, lineNo, name, UnknownKeyMessage(name));
  }

  void Unclosed(const std::string& where) {
    c_.Add(LintSeverity::Error, block_->headLine, kPackagePrefix + std::to_string(block_->index),
           "block not closed: no \"}\" line before " + where + "; the installer would read every line up to "
           "the end of the file as a file of this install type");
    Finish();
  }

  // Only the first block of each number reaches c.blocks, in the order the blocks end. Later
  // blocks with the same number are walked but discarded.
  void Finish() {
    if (blockRead_) c_.blocks.push_back(std::move(*block_));
    block_.reset();
  }

  TLintContext& c_;
  std::optional<TListBlock> block_;
  bool blockRead_ = false;  // the block is the first of its number, the one the installer reads
};

// Returns the first block with this number, or null when there is none. c.blocks holds each number
// at most once.
const TListBlock* FindBlock(const TLintContext& c, std::int32_t index) {
  for (const TListBlock& block : c.blocks) {
    if (block.index == index) return &block;
  }
  return nullptr;
}

// Checks only the kept blocks. A path leaving its folder is recorded as unsafe, so --force does
// not build past it.
void LintListLines(TLintContext& c) {
  for (const TListBlock& block : c.blocks) {
    for (const TListItem& item : block.items) {
      const std::string& path = item.parsed.path;
      if (!StaysInsideFolder(path)) {
        c.AddUnsafe(item.line, path,
              "list path " + LeavesFolderReason(path) +
                  "; list paths are relative to the medium and to the installation folder");
      }
    }
  }
}

// DestDirectory and ShortcutMenuName are folders below the installation and the programs folder;
// a shortcut's link name is a file in its link folder. None may lead outside.
void LintSettingPaths(TLintContext& c) {
  // Both folder values are checked. A finding is placed on the key's first line, or 0 when the key
  // is absent.
  for (const char* key : {key::DestDirectory, key::ShortcutMenuName}) {
    const std::string value = c.table.Value(key);
    if (!StaysInsideFolder(value)) {
      c.AddUnsafe(c.LineOf(key), key, "folder " + LeavesFolderReason(value) + "; it must stay inside its folder");
    }
  }
  for (const char* family : kShortcutFamilies) {
    for (std::int32_t n = 0; n < kFamilyEntries; ++n) {
      const std::string name = family + std::to_string(n);
      const std::string value = c.table.Value(name);
      // Empty entries are skipped. Only numbers 0 to 31 of each family are checked.
      if (!value.empty() && !ShortcutNameStaysInside(value)) {
        c.AddUnsafe(c.LineOf(name), name, "the link name leads outside its link folder (rooted, a drive, \":\" or \"..\")");
      }
    }
  }
}

void LintKeyName(TLintContext& c) {
  const std::string keyName = c.table.Value(key::KeyName);
  // Covers both a missing and an empty KeyName. Has() chooses the word in the message, and LineOf
  // gives 0 when the key is missing.
  if (keyName.empty()) {
    c.Add(LintSeverity::Error, c.LineOf(key::KeyName), key::KeyName,
          std::string(c.table.Has(key::KeyName) ? "empty" : "missing") +
              "; the installer stops at start-up with \"Not Found Registry KeyName.\"");
    return;
  }
  const std::string keyPath = UninstallKeyPath(keyName);
  // Round trip: the product's key line is written and parsed back. It must give three fields with
  // the key path unchanged. A comma or bracket in KeyName breaks this.
  const record::Line parsed = record::ParseRecordLine(record::RegKeyLine(kLocalMachineName, keyPath));
  if (parsed.fields.size() != 3 || parsed.fields[2] != keyPath) {
    c.Add(LintSeverity::Warning, c.LineOf(key::KeyName), key::KeyName,
          "the uninstall record cannot hold this name (a comma outside brackets or quotes, or an unbalanced "
          "bracket); the uninstaller would not remove the product's key");
  }
}

std::size_t CountItems(const std::string& list) { return SplitFields(",", list).size(); }

void LintInstallTypes(TLintContext& c) {
  const std::string listValue = c.table.Value(key::InstallTypeList);
  const std::vector<std::string> names = SplitFields(",", listValue);
  // At least one install type is always checked. An empty InstallTypeList still needs package0,
  // and "Full,Compact" needs package0 and package1.
  const std::size_t types = std::max<std::size_t>(1, names.size());
  for (std::size_t t = 0; t < types; ++t) {
    const std::string blockName = kPackagePrefix + std::to_string(t);
    const std::string typeName = t < names.size() ? " (" + Quoted(names[t]) + ")" : "";
    const TListBlock* block = FindBlock(c, static_cast<std::int32_t>(t));
    if (!block) {
      c.Add(LintSeverity::Error, c.LineOf(key::InstallTypeList), blockName,
            "missing: install type " + std::to_string(t) + typeName +
                " has no file list; the installer stops with ErrorFileList");
    } else if (block->items.empty()) {
      c.Add(LintSeverity::Error, block->headLine, blockName,
            "no file lines: install type " + std::to_string(t) + typeName +
                " installs nothing; the installer stops with ErrorFileList");
    }
  }

  const std::size_t sizes = CountItems(c.table.Value(key::InstallTypeSize));
  const std::size_t hints = CountItems(c.table.Value(key::InstallTypeHint));
  if (names.size() != sizes || names.size() != hints) {
    std::int32_t line = c.LineOf(key::InstallTypeList);
    if (line == 0) line = std::max(c.LineOf(key::InstallTypeSize), c.LineOf(key::InstallTypeHint));
    c.Add(LintSeverity::Warning, line, key::InstallTypeList,
          "install-type lists of different lengths: InstallTypeList " + std::to_string(names.size()) +
              ", InstallTypeSize " + std::to_string(sizes) + ", InstallTypeHint " + std::to_string(hints) +
              "; a type without a size needs 0 bytes, one without a hint shows no description");
  }
  const std::vector<std::string> sizeItems = SplitFields(",", c.table.Value(key::InstallTypeSize));
  for (std::size_t i = 0; i < sizeItems.size(); ++i) {
    // Parsing twice with different defaults exposes text that is not a number. "4096" gives 4096
    // both times, while "4MB" gives 0 and then 1. A written "0" still passes.
    if (StrToInt64Def(sizeItems[i], 0) != StrToInt64Def(sizeItems[i], 1)) {
      c.Add(LintSeverity::Warning, c.LineOf(key::InstallTypeSize), key::InstallTypeSize,
            "size " + std::to_string(i) + " " + Quoted(sizeItems[i]) +
                " is not a number of bytes; the installer takes 0 for it");
    }
  }
}

// What the system's list of programs and package managers read from the uninstall key: its name,
// vendor, the command that removes it, and its version (from ProductVersion or an entry).
void LintUninstallKeyValues(TLintContext& c, const std::vector<std::string>& written) {
  // Value names are compared, ignoring letter case, against every name a Registry entry writes.
  const auto writes = [&](const char* value) {
    return std::any_of(written.begin(), written.end(), [&](const std::string& w) { return SameTextNoCase(w, value); });
  };
  for (const char* value : {"DisplayName", "Publisher", "UninstallString"}) {
    if (!writes(value)) {
      c.Add(LintSeverity::Warning, 0, key::Registry,
            std::string("no entry writes ") + value + " to the uninstall key; the system's list of programs " +
                "and package managers read it there");
    }
  }
  const std::string version = c.table.Value(key::ProductVersion);
  // Either ProductVersion or a DisplayVersion entry is enough to silence this warning.
  if (!writes(kDisplayVersionValue) && version.empty()) {
    c.Add(LintSeverity::Warning, 0, key::ProductVersion,
          "missing, and no entry writes DisplayVersion: a later release cannot tell what it replaces");
  }
  if (!version.empty() && !ParseVersion(version)) {
    c.Add(LintSeverity::Warning, c.LineOf(key::ProductVersion), key::ProductVersion,
          Quoted(version) + " is not dotted numbers (up to four); an installed release is then never found older or "
                            "newer");
  }
}

void LintRegistry(TLintContext& c) {
  std::vector<std::string> written;
  for (std::int32_t n = 0; n < kFamilyEntries; ++n) {
    const std::string name = key::Registry + std::to_string(n);
    const std::string value = c.table.Value(name);
    if (value.empty()) continue;
    const std::int32_t line = c.LineOf(name);
    const std::optional<TRegistryEntry> entry = ParseRegistryEntry(value, "C:\\Program Files\\Product");
    // No entry comes back for fewer than three fields. This entry, like one of unknown type below,
    // is skipped without joining "written".
    if (!entry) {
      c.Add(LintSeverity::Error, line, name, "fewer than three fields (type,name,data); the installer skips it");
      continue;
    }
    if (entry->kind == TRegValueKind::Unknown) {
      // minCount 1 guarantees a first field to quote, shown as the author wrote it.
      const std::string type = SplitFields(",", value, {.minCount = 1})[0];
      c.Add(LintSeverity::Error, line, name,
            "unknown type " + Quoted(type) + " (string, integer, bool or float); the installer writes nothing");
      continue;
    }
    // The same two-default test as InstallTypeSize: "12a" parses as 0 and then 1.
    if (entry->kind == TRegValueKind::Integer && StrToIntDef(entry->text, 0) != StrToIntDef(entry->text, 1)) {
      c.Add(LintSeverity::Error, line, name,
            "integer data " + Quoted(SplitFields(",", value, {.minCount = 3})[2]) +
                " is no number; the installer writes 0");
    }
    const std::string keyPath = UninstallKeyPath(c.table.Value(key::KeyName));
    const record::Line parsed =
        record::ParseRecordLine(record::RegValueLine(kLocalMachineName, keyPath, entry->name));
    // Runs only with a KeyName, since an empty one is already an error from LintKeyName. The value
    // name must come back unchanged as the fourth field.
    if (!c.table.Value(key::KeyName).empty() && (parsed.fields.size() != 4 || parsed.fields[3] != entry->name)) {
      c.Add(LintSeverity::Warning, line, name,
            "the uninstall record cannot hold the value name " + Quoted(entry->name) +
                "; the uninstaller would not remove the value");
    }
    // An entry that passed the type checks is counted as written even when the record cannot hold
    // its name.
    written.push_back(entry->name);
  }
  LintUninstallKeyValues(c, written);
}

bool AnyListLineInstalls(const TLintContext& c, const std::string& relative) {
  for (const TListBlock& block : c.blocks) {
    for (const TListItem& item : block.items) {
      // A path leaving its folder never counts as installing the target; it is reported only by
      // LintListLines.
      if (StaysInsideFolder(item.parsed.path) && ListPathInstalls(item.parsed.path, relative)) return true;
    }
  }
  return false;
}

void LintTargets(TLintContext& c) {
  const std::string launch = c.table.Value(key::CompleteLunch);
  // A launch target that does not start with "%%%dir\" gives an empty part and is not checked
  // against the list.
  const std::string launched = InstalledPart(launch);
  if (!launched.empty() && !AnyListLineInstalls(c, launched)) {
    c.Add(LintSeverity::Warning, c.LineOf(key::CompleteLunch), key::CompleteLunch,
          Quoted(launch) + ": no list line installs " + launched + "; the launch button would do nothing");
  }
  // A stand-in for the programs folder: only the commas and brackets of the names matter here.
  const std::string menu = "C:\\Programs\\" + c.table.Value(key::ShortcutMenuName);
  for (const char* family : kShortcutFamilies) {
    for (std::int32_t n = 0; n < kFamilyEntries; ++n) {
      const std::string name = family + std::to_string(n);
      const std::string value = c.table.Value(name);
      if (value.empty()) continue;
      // minCount 2 guarantees fields[1] even for a one-field entry. Field 0 is the link name, and
      // field 1 is the target.
      const std::vector<std::string> fields = SplitFields(",", value, {.minCount = 2});
      const std::string target = TrimControls(fields[1]);
      const std::string installed = InstalledPart(target);
      if (!installed.empty() && !AnyListLineInstalls(c, installed)) {
        c.Add(LintSeverity::Warning, c.LineOf(name), name,
              "target " + Quoted(target) + ": no list line installs " + installed);
      }
      // Shortcut links go under the menu folder, while the desktop and startup families share one
      // folder. The full ".lnk" path must come back unchanged from its record line.
      const std::string folder = std::string(family) == key::Shortcut ? menu : "C:\\Desktop\\";
      const std::string link = folder + fields[0] + ".lnk";
      const record::Line parsed = record::ParseRecordLine(record::LinkLine(link));
      if (parsed.fields.size() != 2 || parsed.fields[1] != link) {
        c.Add(LintSeverity::Warning, c.LineOf(name), name,
              "the uninstall record cannot hold the shortcut " + Quoted(fields[0]) +
                  "; the uninstaller would leave it behind");
      }
    }
  }
}

}  // namespace

void LintSettings(TLintContext& context) {
  // SettingsWalk must run first. It fills firstLines, which LineOf reads, and blocks, which every
  // later check walks.
  SettingsWalk(context).Run();
  LintListLines(context);
  LintSettingPaths(context);
  LintKeyName(context);
  LintInstallTypes(context);
  LintRegistry(context);
  LintTargets(context);
}
