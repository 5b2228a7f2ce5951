/*
 * Builds the table of every setting key at compile time, hands it out as a read-only span, and
 * finds the row a setting name belongs to. MakeKeys appends rows to a fixed-room TKeyList through
 * small builders: one row per single key or family, and several rows per picture set or question.
 * kKeys then copies the used rows into an array of exactly that length. FindSettingKey walks the
 * rows in wizard order: a single key must match its whole name, ignoring case, and a family row
 * matches through FamilyNumber within its range. SettingKindName gives the README's words for each
 * kind.
 */
#include "settings/SettingKeys.h"

#include "common/uAnsiLowerCase.h"

#include <array>

namespace {

// The page groups, in the order of the wizard.
constexpr char kWindow[] = "window and closing";
constexpr char kWelcome[] = "welcome page";
constexpr char kLicense[] = "licence page";
constexpr char kType[] = "install type page";
constexpr char kDestination[] = "destination page";
constexpr char kShortcuts[] = "shortcut page";
constexpr char kMedium[] = "medium and disk prompts";
constexpr char kProgress[] = "progress page and finishing";
constexpr char kComplete[] = "completion page";
constexpr char kChecks[] = "administrator and duplicate pages";
constexpr char kUninstall[] = "uninstaller";

// The table is made by the compiler and lies in the program's read-only data, with no code to
// build it at start-up: the rows below are appended to a list of fixed room, and the rows used
// are then copied into an array of their own length. Room too small stops the compile.
struct TKeyList {
  // The braces give every unused slot nulls and zeros, so the whole object is initialised, as a
  // constant expression requires.
  TSettingKey rows[256]{};
  std::size_t count = 0;
  // Writes into the next free slot; count is the number of rows filled so far and later becomes
  // the length of kKeys.
  constexpr void push_back(const TSettingKey& row) { rows[count++] = row; }
};

// A single key: familySize 0, so FindSettingKey matches only the whole name, and there is no
// picture folder or box height.
constexpr TSettingKey Key(const char* name, SettingKind kind, const char* absent, const char* page) {
  return {name, kind, absent, page, 0, nullptr, 0};
}
// A numbered family always has the absent wording "nothing"; size is how many numbers are read (32
// accepts name0 … name31) or -1 for no upper bound.
constexpr TSettingKey Family(const char* name, SettingKind kind, const char* page, std::int32_t size) {
  return {name, kind, "nothing", page, size, nullptr, 0};
}
// A page's picture set and its interval key.
constexpr void Pictures(TKeyList& keys, const TPictureRow& row, const char* page) {
  // The set row takes its folder and box height from the picture row; the interval row that
  // follows defaults to 5000 ms.
  keys.push_back({row.key, SettingKind::PictureSet, "no picture (white box)", page, 0, row.folder, row.boxHeight});
  keys.push_back(Key(row.timeKey, SettingKind::Interval, "5000", page));
}
// A question: text, yes and no captions.
constexpr void Question(TKeyList& keys, const char* text, const char* yes, const char* no, const char* page) {
  // Three rows in the order text, yes, no; an empty or absent text is not shown and counts as a
  // yes.
  keys.push_back(Key(text, SettingKind::DialogText, "counts as yes, not shown", page));
  keys.push_back(Key(yes, SettingKind::ButtonCaption, "\"Yes\"", page));
  keys.push_back(Key(no, SettingKind::ButtonCaption, "\"No\"", page));
}
// A notice that is absent or empty is simply not shown.
constexpr TSettingKey Notice(const char* name, const char* page) {
  return Key(name, SettingKind::DialogText, "not shown", page);
}
// A button caption that is absent stays empty.
constexpr TSettingKey Caption(const char* name, const char* page) {
  return Key(name, SettingKind::ButtonCaption, "empty", page);
}

// Rows are pushed in wizard order, which becomes the order of SettingKeys() and of the README's
// grouped list; FindSettingKey returns the first row that matches.
constexpr TKeyList MakeKeys() {
  using K = SettingKind;
  TKeyList k;
  // Start-up, titles and the close questions.
  k.push_back(Key(key::ApplicationName, K::Text, "empty", kWindow));
  k.push_back(Key(key::FormCaption, K::Text, "empty", kWindow));
  k.push_back(Key(key::UnInstApplicationName, K::Text, "empty", kWindow));
  k.push_back(Key(key::UnInstFormCaption, K::Text, "empty", kWindow));
  k.push_back(Key(key::KeyName, K::Text, "the installer stops (\"Not Found Registry KeyName.\")", kWindow));
  Question(k, key::ExitDialogText, key::ExitDialogYes, key::ExitDialogNo, kWindow);
  Question(k, key::CompleteExitDialogText, key::CompleteExitDialogYes, key::CompleteExitDialogNo, kWindow);
  Question(k, key::UnInstExitDialogText, key::UnInstExitDialogYes, key::UnInstExitDialogNo, kWindow);
  k.push_back(Notice(key::ErrorNowCancel, kWindow));
  k.push_back(Notice(key::ErrorNowUnInstall, kWindow));
  k.push_back(Key(key::ErrorOK, K::ButtonCaption, "\"OK\"", kWindow));
  k.push_back(Caption(key::NextButton, kWindow));
  k.push_back(Caption(key::PreviousButton, kWindow));
  k.push_back(Caption(key::ExitButton, kWindow));

  // Welcome page.
  Pictures(k, pictures::Top, kWelcome);
  // SwitchOffFalse: only the exact word "FALSE" in any case turns it off, so an absent or misspelt
  // value leaves the page shown.
  k.push_back(Key(key::InstallTypeEnable, K::SwitchOffFalse, "on (the install type page is shown)", kWelcome));

  // Licence page.
  Pictures(k, pictures::License, kLicense);
  k.push_back(Key(key::LicenseFile, K::ShareText, "no licence page", kLicense));
  k.push_back(Key(key::LicenseText, K::Text, "empty", kLicense));
  k.push_back(Key(key::LicenseAgreeText, K::Text, "empty", kLicense));

  // Install type page.
  Pictures(k, pictures::InstallType, kType);
  k.push_back(Key(key::InstallType, K::Text, "empty", kType));
  k.push_back(Key(key::InstallTypeText, K::Text, "empty", kType));
  k.push_back(Key(key::InstallTypeList, K::CommaList, "no types listed", kType));
  k.push_back(Key(key::InstallTypeSize, K::SizeList, "0 bytes", kType));
  k.push_back(Key(key::InstallTypeHint, K::CommaList, "no description", kType));
  k.push_back(Key(key::InstallTypeDefListIndex, K::Integer, "0", kType));
  // Size -1: package1, package7 or package123 all map to this row, whatever number of install
  // types the settings list.
  k.push_back(Family(key::package, K::InstallList, kType, -1));

  // Destination page and its folder dialog.
  Pictures(k, pictures::DirectorySetting, kDestination);
  k.push_back(Key(key::DirectorySetting, K::PageText, "empty", kDestination));
  k.push_back(Key(key::DirectorySettingText, K::PageText, "empty", kDestination));
  k.push_back(Key(key::DirectorySettingSpaceText, K::PageText, "empty", kDestination));
  k.push_back(Key(key::DirectorySettingDefDir, K::Folder, "empty", kDestination));
  k.push_back(Key(key::AutoAddDirectory, K::Folder, "empty", kDestination));
  k.push_back(Key(key::DestDirectory, K::Folder, "empty (files go to the chosen folder)", kDestination));
  k.push_back(Caption(key::ChangeButton, kDestination));
  k.push_back(Caption(key::ResetButton, kDestination));
  k.push_back(Notice(key::ErrorDirector, kDestination));
  k.push_back(Notice(key::ErrorDiskSpace, kDestination));
  Question(k, key::DiskSpaceDialogText, key::DiskSpaceDialogYES, key::DiskSpaceDialogNO, kDestination);
  Question(k, key::MakeDirectoryDialogText, key::MakeDirectoryDialogYES, key::MakeDirectoryDialogNO, kDestination);
  Question(k, key::ExistsDirectoryText, key::ExistsDirectoryYES, key::ExistsDirectoryNO, kDestination);
  Question(k, key::initDialogText, key::initDialogYes, key::initDialogNo, kDestination);
  k.push_back(Key(key::DirectoryDialogTitle, K::Text, "empty", kDestination));
  k.push_back(Caption(key::DirectoryDialogOpen, kDestination));
  k.push_back(Caption(key::DirectoryDialogCancel, kDestination));
  k.push_back(Notice(key::DirectoryDialogSelectError, kDestination));

  // Shortcut page.
  Pictures(k, pictures::Shortcut, kShortcuts);
  k.push_back(Key(key::ShortcutText, K::Text, "empty", kShortcuts));
  k.push_back(Caption(key::InstallButton, kShortcuts));
  k.push_back(Key(key::ShortcutProgramsText, K::Text, "empty", kShortcuts));
  k.push_back(Key(key::ShortcutDesktopText, K::Text, "empty", kShortcuts));
  k.push_back(Key(key::ShortcutStartupText, K::Text, "empty", kShortcuts));
  k.push_back(Key(key::ShortcutAllUsersText, K::Text, "empty", kShortcuts));
  k.push_back(Key(key::ShortcutProgramsEnable, K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key(key::ShortcutDesktopEnable, K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key(key::ShortcutStartupEnable, K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key(key::ShortcutAllUsersEnable, K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key(key::ShortcutProgramsChecked, K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Key(key::ShortcutDeskTopChecked, K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Key(key::ShortcutStartupChecked, K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Key(key::ShortcutAllUsersChecked, K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Notice(key::CDError, kShortcuts));

  // The medium and disk prompts. SingleFile is read by the packager: the product's files go into
  // Installer.exe, and the installer has no medium to prompt for.
  k.push_back(Key(key::SingleFile, K::SwitchOnTrue,
                  "off (the product's files stay on the medium beside Installer.exe)", kMedium));
  k.push_back(Key(key::CDCheckFile, K::Text, "the installer file itself is checked", kMedium));
  k.push_back(Key(key::DiskName, K::CommaList, "empty names", kMedium));
  Question(k, key::CDErrorDialogText, key::CDErrorDialogYes, key::CDErrorDialogNo, kMedium);
  Question(k, key::CDErrorCancelDialogText, key::CDErrorCancelDialogYes, key::CDErrorCancelDialogNo, kMedium);
  Question(k, key::CDChangeDialogText, key::CDChangeDialogYes, key::CDChangeDialogNo, kMedium);
  Question(k, key::CDChangeCancelDialogText, key::CDChangeCancelDialogYes, key::CDChangeCancelDialogNo, kMedium);

  // Progress page and the finishing phases.
  Pictures(k, pictures::Install, kProgress);
  k.push_back(Key(key::SrcDirectory, K::Folder, "empty (files come from beside Installer.exe)", kProgress));
  k.push_back(Key(key::InstallParam, K::Text, "empty", kProgress));
  k.push_back(Key(key::InstallCancelParam, K::Text, "empty", kProgress));
  k.push_back(Key(key::InstallParsent, K::Text, "empty", kProgress));
  k.push_back(Key(key::InstallSetRegistry, K::Text, "empty", kProgress));
  k.push_back(Key(key::InstallSetShortcut, K::Text, "empty", kProgress));
  k.push_back(Key(key::InstallSetUnInstall, K::Text, "empty", kProgress));
  Question(k, key::CancelDialogText, key::CancelDialogYes, key::CancelDialogNo, kProgress);
  // Absent, these two questions take built-in texts: an empty one would close applications unasked.
  k.push_back(Key(key::FilesInUseText, K::DialogText, "a built-in question naming the applications (%%%apps)", kProgress));
  k.push_back(Key(key::FilesInUseYes, K::ButtonCaption, "\"Yes\"", kProgress));
  k.push_back(Key(key::FilesInUseNo, K::ButtonCaption, "\"No\"", kProgress));
  k.push_back(Key(key::FilesInUseRetryText, K::DialogText, "a built-in question", kProgress));
  k.push_back(Key(key::FilesInUseRetryYes, K::ButtonCaption, "\"Yes\"", kProgress));
  k.push_back(Key(key::FilesInUseRetryNo, K::ButtonCaption, "\"No\"", kProgress));
  k.push_back(Notice(key::ErrorFileList, kProgress));
  k.push_back(Notice(key::ErrorAdmini, kProgress));
  k.push_back(Notice(key::ErrorRegistry, kProgress));
  k.push_back(Notice(key::ErrorShortcut, kProgress));
  k.push_back(Notice(key::ErrorCopyUnInstaller, kProgress));
  // Registry0 … Registry31 are read; Registry32 finds no row and counts as a name the program
  // never reads.
  k.push_back(Family(key::Registry, K::RegistryEntry, kProgress, 32));
  k.push_back(Key(key::ProductVersion, K::Text, "no version of its own (DisplayVersion as the Registry entries write it)",
                  kProgress));
  k.push_back(Key(key::ShortcutMenuName, K::Folder, "empty (the programs menu itself)", kProgress));
  k.push_back(Family(key::Shortcut, K::ShortcutEntry, kProgress, 32));
  k.push_back(Family(key::ShortcutDesktop, K::ShortcutEntry, kProgress, 32));
  k.push_back(Family(key::ShortcutStartup, K::ShortcutEntry, kProgress, 32));

  // Completion page.
  Pictures(k, pictures::Complete, kComplete);
  k.push_back(Key(key::CompleteText, K::Text, "empty", kComplete));
  k.push_back(Key(key::CompleteRestartText, K::Text,
                  "a built-in sentence asking for a restart, shown below CompleteText when files in use wait for it",
                  kComplete));
  k.push_back(Key(key::CompleteLunch, K::Program, "no launch offered", kComplete));
  k.push_back(Key(key::CompleteLunchText, K::Text, "empty", kComplete));
  k.push_back(Caption(key::CompleteLunchButton, kComplete));

  // Administrator and duplicate-install pages.
  Pictures(k, pictures::TryAdmini, kChecks);
  k.push_back(Key(key::TryAdminiText, K::PageText, "empty", kChecks));
  Pictures(k, pictures::Duplication, kChecks);
  k.push_back(Key(key::DuplicationText, K::PageText, "empty", kChecks));
  // When it is absent, the text of DuplicationText is used.
  k.push_back(Key(key::DuplicationNewerText, K::PageText, "DuplicationText", kChecks));

  // The uninstaller's pages.
  Pictures(k, pictures::UnInstTop, kUninstall);
  k.push_back(Key(key::UnInstTopText, K::PageText, "empty", kUninstall));
  Question(k, key::NoRegistryDialogText, key::NoRegistryDialogYes, key::NoRegistryDialogNo, kUninstall);
  Pictures(k, pictures::UnInstTryAdmini, kUninstall);
  k.push_back(Key(key::UnInstTryAdminiText, K::PageText, "empty", kUninstall));
  Pictures(k, pictures::UnInstCheck, kUninstall);
  k.push_back(Key(key::UnInstCheckText, K::PageText, "empty", kUninstall));
  k.push_back(Caption(key::UnInstallButton, kUninstall));
  Question(k, key::UnInstallDialogText, key::UnInstallDialogYes, key::UnInstallDialogNo, kUninstall);
  Pictures(k, pictures::UnInstall, kUninstall);
  k.push_back(Key(key::UnInstallParam, K::Text, "empty", kUninstall));
  k.push_back(Key(key::UnInstallParsent, K::Text, "empty", kUninstall));
  k.push_back(Notice(key::ErrorNoUnInstallList, kUninstall));
  Pictures(k, pictures::UnInstComplete, kUninstall);
  k.push_back(Key(key::UnInstCompleteText, K::PageText, "empty", kUninstall));
  return k;
}

// all is itself constexpr, so all.count can size the array, and the returned array holds exactly
// the rows MakeKeys pushed, with no unused room.
constexpr auto kKeys = [] {
  constexpr TKeyList all = MakeKeys();
  std::array<TSettingKey, all.count> keys{};
  for (std::size_t i = 0; i < all.count; ++i) keys[i] = all.rows[i];
  return keys;
}();

}  // namespace

// The span views the namespace-scope array kKeys, so it stays valid for the whole run.
std::span<const TSettingKey> SettingKeys() { return kKeys; }

// A name equal to the prefix, or shorter, has no number and gives -1; the prefix part is compared
// ignoring case, so "registry12" with prefix "Registry" gives 12.
std::int32_t FamilyNumber(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || !SameTextNoCase(name.substr(0, prefix.size()), prefix)) return -1;
  const std::string digits = name.substr(prefix.size());
  // Nine digits at most keeps n within 999,999,999, below the int32 maximum. A leading zero is
  // refused unless the number is the single digit "0": "Registry012" gives -1 while "Registry0"
  // gives 0.
  if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
  std::int32_t n = 0;
  for (char c : digits) {
    // Any character that is not a digit rejects the whole name: "Registry1a" gives -1, and so does
    // "ShortcutDesktop3" tried against the prefix "Shortcut", so the two families never catch each
    // other's names.
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A linear scan over every row, so a lookup costs at most one comparison per row.
const TSettingKey* FindSettingKey(const std::string& name) {
  for (const TSettingKey& key : SettingKeys()) {
    // Single keys need the exact name apart from letter case; a single-key row never accepts a
    // trailing number.
    if (key.familySize == 0) {
      if (SameTextNoCase(name, key.name)) return &key;
      continue;
    }
    const std::int32_t n = FamilyNumber(name, key.name);
    // familySize -1 accepts any number FamilyNumber returns. A positive size n accepts 0 … n - 1:
    // with 32, "Shortcut31" matches and "Shortcut32" falls through to the later rows.
    if (n >= 0 && (key.familySize < 0 || n < key.familySize)) return &key;
  }
  // Null means no row matched, either as a single name or as a family member in range.
  return nullptr;
}

// Each enumerator has a case, so the text returned is the phrase the README's key list shows for
// that kind.
const char* SettingKindName(SettingKind kind) {
  switch (kind) {
    case SettingKind::Text: return "text";
    case SettingKind::PageText: return "page text (placeholders)";
    case SettingKind::DialogText: return "dialog text";
    case SettingKind::ButtonCaption: return "button caption";
    case SettingKind::Integer: return "integer";
    case SettingKind::Interval: return "interval (ms)";
    case SettingKind::SwitchOnTrue: return "switch, on by \"true\"";
    case SettingKind::SwitchOffFalse: return "switch, off by \"FALSE\"";
    case SettingKind::CommaList: return "comma list";
    case SettingKind::SizeList: return "size list (bytes)";
    case SettingKind::PictureSet: return "picture set";
    case SettingKind::Folder: return "folder";
    case SettingKind::Program: return "program path";
    case SettingKind::RegistryEntry: return "registry entry";
    case SettingKind::ShortcutEntry: return "shortcut entry";
    case SettingKind::InstallList: return "install list";
    case SettingKind::ShareText: return "text file in `Data\\Share\\`";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to SettingKind.
  return "?";
}
