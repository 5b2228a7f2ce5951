/*
 * Turns the numbered Registry settings into typed values and writes them, together with the
 * product's own version, quiet-uninstall command and size values, into the product's uninstall key
 * under the local machine root. The key line and each written value line go into the record in the
 * order the undo needs. ParseRegistryEntry converts each setting's text by its kind word, and
 * DecimalFraction gives float text a strict form check before converting it.
 * ProductRegistryEntries adds a value only when the settings do not write that name themselves.
 */
#include "engine/RegistryEntries.h"

#include <algorithm>

#include "common/DecimalNumber.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "engine/UninstallRecord.h"
#include "engine/uAdminiCheck.h"
#include "settings/MessageTable.h"
#include "settings/SettingKeys.h"

namespace {

constexpr int kRegistryEntries = 32;  // "Registry0" to "Registry31"


// Matched ignoring case; any other word gives Unknown, and WriteRegistryEntries drops such
// entries.
TRegValueKind KindOf(const std::string& word) {
  if (SameTextNoCase(word, "string")) return TRegValueKind::String;
  if (SameTextNoCase(word, "integer")) return TRegValueKind::Integer;
  if (SameTextNoCase(word, "bool")) return TRegValueKind::Bool;
  if (SameTextNoCase(word, "float")) return TRegValueKind::Float;
  return TRegValueKind::Unknown;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An ERegistryError from a registry write is not caught here; WriteRegistryEntries catches it for
// each entry.
void Write(IRegistry& registry, const TRegistryEntry& entry) {
  switch (entry.kind) {
    case TRegValueKind::String: registry.WriteString(entry.name, entry.text); break;
    case TRegValueKind::Integer: registry.WriteInteger(entry.name, entry.integer); break;
    case TRegValueKind::Bool: registry.WriteBool(entry.name, entry.flag); break;
    case TRegValueKind::Float: registry.WriteFloat(entry.name, entry.number); break;
    case TRegValueKind::Unknown: break;
  }
}

}  // namespace

// Plain concatenation: any separator between the two parts must already be in kUninstallKeyPath.
std::string UninstallKeyPath(const std::string& keyName) { return kUninstallKeyPath + keyName; }

// An unknown root name leaves the registry's root as it was and returns false.
bool SelectRootKey(IRegistry& registry, const std::string& rootName) {
  const std::optional<RegRoot> root = record::RootKeyByName(rootName);
  if (root) registry.SetRoot(*root);
  return root.has_value();
}

double DecimalFraction(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  // The form is checked here first: a sign, then the digits, point and exponent the conversion
  // takes.
  std::size_t i = begin;
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  // mantissa marks the text after the sign; the conversion is given no sign, and the sign is
  // applied at the end.
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < end && IsDigit(text[i])) ++i, ++digits;
  if (i < end && text[i] == '.') {
    ++i;
    while (i < end && IsDigit(text[i])) ++i, ++digits;
  }
  // No digit before the exponent: "", "+", "." and ".e5" all give 0.
  if (digits == 0) return 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs a digit after its optional sign: "1e" and "1e+" give 0.
    if (i == end || !IsDigit(text[i])) return 0;
    while (i < end && IsDigit(text[i])) ++i;
  }
  // Anything left over, such as "1.5x" or a space inside the number, gives 0.
  if (i != end) return 0;
  // The nearest double, rounded half to even; a number too large gives 0, as does one so small
  // that it becomes zero (not -0).
  double value = 0;
  if (!DecimalToDouble(text.substr(mantissa, end - mantissa), value)) return 0;
  // A zero from a mantissa that has a nonzero digit before any exponent is an underflow, so
  // "-1e-400" returns +0 without the sign; "-0" has no such digit, goes on and returns -0.
  const bool underflow = value == 0 && text.find_first_of("123456789", mantissa) < text.find_first_of("eE", mantissa);
  if (underflow) return 0;
  return text[begin] == '-' ? -value : value;
}

std::optional<TRegistryEntry> ParseRegistryEntry(const std::string& value, const std::string& installFolder) {
  const std::vector<std::string> fields = SplitFields(",", value);
  // Fewer than three comma fields make no entry; fields after the third are not read.
  if (fields.size() < 3) return std::nullopt;
  TRegistryEntry entry;
  entry.kind = KindOf(fields[0]);
  entry.name = fields[1];
  // The replacement comes before the conversion, and text is kept for every kind.
  entry.text = ReplaceAllNoCase(fields[2], "%%%dir", installFolder);
  switch (entry.kind) {
    case TRegValueKind::Integer: entry.integer = StrToIntDef(entry.text, 0); break;
    // Only "TRUE", in any letter case, gives true; "1" or "yes" give false.
    case TRegValueKind::Bool: entry.flag = SameTextNoCase(entry.text, "TRUE"); break;
    case TRegValueKind::Float: entry.number = DecimalFraction(entry.text); break;
    case TRegValueKind::String:
    case TRegValueKind::Unknown: break;
  }
  return entry;
}

std::vector<TRegistryEntry> ProductRegistryEntries(const TMessageTable& messages, const std::string& installFolder,
                                                   std::int64_t installedBytes,
                                                   const std::vector<TRegistryEntry>& settingsEntries) {
  // Names are compared ignoring case; a value the settings write themselves is not added again, so
  // the settings' value wins.
  const auto written = [&](const char* name) {
    for (const TRegistryEntry& e : settingsEntries) {
      if (SameTextNoCase(e.name, name)) return true;
    }
    return false;
  };
  std::vector<TRegistryEntry> entries;
  const std::string version = messages.Value(key::ProductVersion);
  if (!version.empty() && !written(kDisplayVersionValue)) {
    entries.push_back({TRegValueKind::String, kDisplayVersionValue, version});
  }
  if (!written(kQuietUninstallValue)) {
    entries.push_back({TRegValueKind::String, kQuietUninstallValue, QuietUninstallCommand(installFolder)});
  }
  if (!written(kEstimatedSizeValue)) {
    TRegistryEntry size{TRegValueKind::Integer, kEstimatedSizeValue};
    // Rounded up to whole KiB, with negatives counted as 0: 1 byte gives 1, 1024 gives 1, 1025
    // gives 2. The cap keeps the result within a signed 32-bit value.
    const std::int64_t kib = (std::max<std::int64_t>(installedBytes, 0) + 1023) / 1024;
    size.integer = static_cast<std::int32_t>(std::min<std::int64_t>(kib, 0x7FFFFFFF));
    size.text = std::to_string(size.integer);
    entries.push_back(size);
  }
  return entries;
}

std::string QuietUninstallCommand(const std::string& installFolder) {
  // For "C:\Apps\Tool" this gives kUninstallerName in that folder, its whole path in double
  // quotes, followed by " /S".
  return "\"" + installFolder + "\\" + record::kUninstallerName + "\" /S";
}

bool WriteRegistryEntries(const TFinishContext& context, std::vector<std::string>& record) {
  const TMessageTable& messages = context.messages;
  const std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Write);
  // Without write access nothing is written and nothing is recorded.
  if (!registry) {
    context.Notice(messages.Value(key::ErrorAdmini), messages.Value(key::ErrorOK));
    return false;
  }
  std::vector<TRegistryEntry> entries;
  for (int n = 0; n < kRegistryEntries; ++n) {
    const std::string value = messages.Value(key::Registry + std::to_string(n));
    if (value.empty()) continue;
    std::optional<TRegistryEntry> entry = ParseRegistryEntry(value, context.InstallFolder());
    // Settings that do not parse, or that name an unknown kind, are dropped without a notice.
    if (entry && entry->kind != TRegValueKind::Unknown) entries.push_back(std::move(*entry));
  }
  // A product whose settings make no uninstall key gets none: nothing is added to a key that is not
  // there.
  if (entries.empty()) return true;
  // The product's own values follow the settings' ones, so they are written and recorded last.
  for (TRegistryEntry& own :
       ProductRegistryEntries(messages, context.InstallFolder(), context.installedBytes, entries)) {
    entries.push_back(std::move(own));
  }

  const std::string keyPath = UninstallKeyPath(messages.Value(key::KeyName));
  // The key line names this same root, so the undo looks for the key where it was written.
  SelectRootKey(*registry, kLocalMachineName);
  if (!registry->OpenKey(keyPath, true)) {
    // Every entry goes to this one key, so none of them can be written: one notice says so, and
    // nothing is recorded for the uninstaller to look for.
    context.Notice(messages.Value(key::ErrorRegistry), messages.Value(key::ErrorOK));
    return false;
  }
  // Recorded before any value, so that undoing the record from its end removes the values first
  // and the key last.
  record.push_back(record::RegKeyLine(kLocalMachineName, keyPath));
  bool everyValue = true;
  for (const TRegistryEntry& entry : entries) {
    try {
      Write(*registry, entry);
    } catch (const ERegistryError&) {
      context.Notice(messages.Value(key::ErrorRegistry), messages.Value(key::ErrorOK));
      everyValue = false;
      // A value that failed gets no record line, so the undo never deletes a value this run did
      // not write; each failure shows its own notice, and the remaining values are still tried.
      continue;
    }
    record.push_back(record::RegValueLine(kLocalMachineName, keyPath, entry.name));
  }
  registry->CloseKey();
  // True only when every value was written; the key line stays in the record either way.
  return everyValue;
}
