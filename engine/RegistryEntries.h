// The first finishing phase: the product's uninstall key under HKEY_LOCAL_MACHINE and the values
// the settings list for it ("Registry0" ... "Registry31"), each recorded so that the uninstaller
// removes it again.
//
// A registry entry is "type,name,data" (split by SplitFields; fields after the third ignored):
//
//   string   REG_SZ      the data text
//   integer  REG_DWORD   the data as a signed 32-bit number, 0 when it is not one
//   bool     REG_DWORD   1 when the data is "TRUE" in any letter case, else 0
//   float    REG_BINARY  the 8 bytes of the data as a little-endian double, 0 when not a number
//
// The type word is matched ignoring case; any other word writes nothing. Every "%%%dir" in the
// data, in any letter case, becomes the installation folder without its trailing backslash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/FinishContext.h"

class TMessageTable;
#include "platform/Platform.h"

// "\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\" + keyName: the product's key, the one
// the duplicate-install check looks for.
std::string UninstallKeyPath(const std::string& keyName);

// The root the installer writes to, as the record names it.
inline constexpr char kLocalMachineName[] = "HKEY_LOCAL_MACHINE";

// Sets the registry object's root to the named one; an unknown name leaves the root as it was
// (HKEY_CURRENT_USER on a fresh object) and answers false.
bool SelectRootKey(IRegistry& registry, const std::string& rootName);

enum class TRegValueKind { Unknown, String, Integer, Bool, Float };

// One registry entry, read and converted, before anything is written.
struct TRegistryEntry {
  TRegValueKind kind = TRegValueKind::Unknown;
  std::string name;
  std::string text;  // the data with "%%%dir" replaced (the value of a string entry)
  std::int32_t integer = 0;
  bool flag = false;
  double number = 0;
};

// Reads an entry's value; none when it has fewer than three fields. installFolder replaces
// "%%%dir".
std::optional<TRegistryEntry> ParseRegistryEntry(const std::string& value, const std::string& installFolder);

// A decimal fraction as the settings write it: optional blanks, a sign, digits with "." as the
// decimal point, an optional exponent, optional blanks. 0 when the text is not such a number or
// lies outside the range of a double.
double DecimalFraction(const std::string& text);

// The values the installer adds to the product's key for the system's list of programs and for
// package managers, each unless one of the settings' entries writes a value of that name (letter
// case ignored):
//   DisplayVersion        string   the ProductVersion setting, when it is set
//   QuietUninstallString  string   "<folder>\UnInstall.exe" /S
//   EstimatedSize         integer  the KiB the installation wrote, rounded up
inline constexpr char kDisplayVersionValue[] = "DisplayVersion";
inline constexpr char kQuietUninstallValue[] = "QuietUninstallString";
inline constexpr char kEstimatedSizeValue[] = "EstimatedSize";
std::vector<TRegistryEntry> ProductRegistryEntries(const TMessageTable& messages, const std::string& installFolder,
                                                   std::int64_t installedBytes,
                                                   const std::vector<TRegistryEntry>& settingsEntries);

// "<installFolder>\UnInstall.exe" /S, quoted: the removal without questions.
std::string QuietUninstallCommand(const std::string& installFolder);

// Writes the entries, then the product's own values (ProductRegistryEntries), and appends to
// record only what was written, in this order: the key line (once the key is open, so not when
// the settings write no entry to it: then the product has no key and nothing is added), then one
// value line per value written, in entry order. An entry with fewer than three fields or an unknown type is passed over
// without a word; it writes nothing, not even the key.
//
// Returns true when every other entry was written. False, after a notice, when
//   - the registry cannot be had with write rights (KEY_WRITE): the ErrorAdmini notice, and
//     nothing is written or recorded;
//   - the key cannot be opened or created (a user without the rights to the machine's keys): one
//     ErrorRegistry notice for all the entries, and nothing is written or recorded;
//   - a value is refused by the system: the ErrorRegistry notice for it, no record line, and the
//     phase goes on with the next entry.
// The installation goes on with the next phase in every case.
bool WriteRegistryEntries(const TFinishContext& context, std::vector<std::string>& record);
