#include "settings/SettingKeys.h"

#include "common/uAnsiLowerCase.h"

namespace {

constexpr char kInstallPictures[] = "Data\\Install\\";
constexpr char kUninstallPictures[] = "Data\\UnInstall\\";

// The page groups, in the order of the wizard.
constexpr char kWindow[] = "window and closing";
constexpr char kWelcome[] = "welcome page";
constexpr char kType[] = "install type page";
constexpr char kDestination[] = "destination page";
constexpr char kShortcuts[] = "shortcut page";
constexpr char kMedium[] = "medium and disk prompts";
constexpr char kProgress[] = "progress page and finishing";
constexpr char kComplete[] = "completion page";
constexpr char kChecks[] = "administrator and duplicate pages";
constexpr char kUninstall[] = "uninstaller";

TSettingKey Key(const char* name, SettingKind kind, const char* absent, const char* page) {
  return {name, kind, absent, page, 0, nullptr, 0};
}
TSettingKey Family(const char* name, SettingKind kind, const char* page, std::int32_t size) {
  return {name, kind, "nothing", page, size, nullptr, 0};
}
// A picture set and its interval key (name + "Time"), on a page whose box is boxHeight high.
void Pictures(std::vector<TSettingKey>& keys, const char* name, const char* timeName, const char* page,
              const char* folder, std::int32_t boxHeight) {
  keys.push_back({name, SettingKind::PictureSet, "no picture (white box)", page, 0, folder, boxHeight});
  keys.push_back(Key(timeName, SettingKind::Interval, "5000", page));
}
// A question: text, yes and no captions.
void Question(std::vector<TSettingKey>& keys, const char* text, const char* yes, const char* no, const char* page) {
  keys.push_back(Key(text, SettingKind::DialogText, "counts as yes, not shown", page));
  keys.push_back(Key(yes, SettingKind::ButtonCaption, "\"Yes\"", page));
  keys.push_back(Key(no, SettingKind::ButtonCaption, "\"No\"", page));
}
TSettingKey Notice(const char* name, const char* page) {
  return Key(name, SettingKind::DialogText, "not shown", page);
}
TSettingKey Caption(const char* name, const char* page) {
  return Key(name, SettingKind::ButtonCaption, "empty", page);
}

std::vector<TSettingKey> MakeKeys() {
  using K = SettingKind;
  std::vector<TSettingKey> k;
  // Start-up, titles and the close questions.
  k.push_back(Key("ApplicationName", K::Text, "empty", kWindow));
  k.push_back(Key("FormCaption", K::Text, "empty", kWindow));
  k.push_back(Key("UnInstApplicationName", K::Text, "empty", kWindow));
  k.push_back(Key("UnInstFormCaption", K::Text, "empty", kWindow));
  k.push_back(Key("KeyName", K::Text, "the installer stops (\"Not Found Registry KeyName.\")", kWindow));
  Question(k, "ExitDialogText", "ExitDialogYes", "ExitDialogNo", kWindow);
  Question(k, "CompleteExitDialogText", "CompleteExitDialogYes", "CompleteExitDialogNo", kWindow);
  Question(k, "UnInstExitDialogText", "UnInstExitDialogYes", "UnInstExitDialogNo", kWindow);
  k.push_back(Notice("ErrorNowCancel", kWindow));
  k.push_back(Notice("ErrorNowUnInstall", kWindow));
  k.push_back(Key("ErrorOK", K::ButtonCaption, "\"OK\"", kWindow));
  k.push_back(Caption("NextButton", kWindow));
  k.push_back(Caption("PreviousButton", kWindow));
  k.push_back(Caption("ExitButton", kWindow));

  // Welcome page.
  Pictures(k, "TopImage", "TopImageTime", kWelcome, kInstallPictures, 240);
  k.push_back(Key("InstallTypeEnable", K::SwitchOffFalse, "on (the install type page is shown)", kWelcome));

  // Install type page.
  Pictures(k, "InstallTypeImage", "InstallTypeImageTime", kType, kInstallPictures, 100);
  k.push_back(Key("InstallType", K::Text, "empty", kType));
  k.push_back(Key("InstallTypeText", K::Text, "empty", kType));
  k.push_back(Key("InstallTypeList", K::CommaList, "no types listed", kType));
  k.push_back(Key("InstallTypeSize", K::SizeList, "0 bytes", kType));
  k.push_back(Key("InstallTypeHint", K::CommaList, "no description", kType));
  k.push_back(Key("InstallTypeDefListIndex", K::Integer, "0", kType));
  k.push_back(Family("package", K::InstallList, kType, -1));

  // Destination page and its folder dialog.
  Pictures(k, "DirectorySettingImage", "DirectorySettingImageTime", kDestination, kInstallPictures, 100);
  k.push_back(Key("DirectorySetting", K::PageText, "empty", kDestination));
  k.push_back(Key("DirectorySettingText", K::PageText, "empty", kDestination));
  k.push_back(Key("DirectorySettingSpaceText", K::PageText, "empty", kDestination));
  k.push_back(Key("DirectorySettingDefDir", K::Folder, "empty", kDestination));
  k.push_back(Key("AutoAddDirectory", K::Folder, "empty", kDestination));
  k.push_back(Key("DestDirectory", K::Folder, "empty (files go to the chosen folder)", kDestination));
  k.push_back(Caption("ChangeButton", kDestination));
  k.push_back(Caption("ResetButton", kDestination));
  k.push_back(Notice("ErrorDirector", kDestination));
  k.push_back(Notice("ErrorDiskSpace", kDestination));
  Question(k, "DiskSpaceDialogText", "DiskSpaceDialogYES", "DiskSpaceDialogNO", kDestination);
  Question(k, "MakeDirectoryDialogText", "MakeDirectoryDialogYES", "MakeDirectoryDialogNO", kDestination);
  Question(k, "ExistsDirectoryText", "ExistsDirectoryYES", "ExistsDirectoryNO", kDestination);
  Question(k, "initDialogText", "initDialogYes", "initDialogNo", kDestination);
  k.push_back(Key("DirectoryDialogTitle", K::Text, "empty", kDestination));
  k.push_back(Caption("DirectoryDialogOpen", kDestination));
  k.push_back(Caption("DirectoryDialogCancel", kDestination));
  k.push_back(Notice("DirectoryDialogSelectError", kDestination));

  // Shortcut page.
  Pictures(k, "ShortcutImage", "ShortcutImageTime", kShortcuts, kInstallPictures, 100);
  k.push_back(Key("ShortcutText", K::Text, "empty", kShortcuts));
  k.push_back(Caption("InstallButton", kShortcuts));
  k.push_back(Key("ShortcutProgramsText", K::Text, "empty", kShortcuts));
  k.push_back(Key("ShortcutDesktopText", K::Text, "empty", kShortcuts));
  k.push_back(Key("ShortcutStartupText", K::Text, "empty", kShortcuts));
  k.push_back(Key("ShortcutAllUsersText", K::Text, "empty", kShortcuts));
  k.push_back(Key("ShortcutProgramsEnable", K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key("ShortcutDesktopEnable", K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key("ShortcutStartupEnable", K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key("ShortcutAllUsersEnable", K::SwitchOnTrue, "off (box hidden)", kShortcuts));
  k.push_back(Key("ShortcutProgramsChecked", K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Key("ShortcutDeskTopChecked", K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Key("ShortcutStartupChecked", K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Key("ShortcutAllUsersChecked", K::SwitchOnTrue, "off", kShortcuts));
  k.push_back(Notice("CDError", kShortcuts));

  // The medium and disk prompts.
  k.push_back(Key("CDCheckFile", K::Text, "the installer file itself is checked", kMedium));
  k.push_back(Key("DiskName", K::CommaList, "empty names", kMedium));
  Question(k, "CDErrorDialogText", "CDErrorDialogYes", "CDErrorDialogNo", kMedium);
  Question(k, "CDErrorCancelDialogText", "CDErrorCancelDialogYes", "CDErrorCancelDialogNo", kMedium);
  Question(k, "CDChangeDialogText", "CDChangeDialogYes", "CDChangeDialogNo", kMedium);
  Question(k, "CDChangeCancelDialogText", "CDChangeCancelDialogYes", "CDChangeCancelDialogNo", kMedium);

  // Progress page and the finishing phases.
  Pictures(k, "InstallImage", "InstallImageTime", kProgress, kInstallPictures, 209);
  k.push_back(Key("SrcDirectory", K::Folder, "empty (files come from beside Installer.exe)", kProgress));
  k.push_back(Key("InstallParam", K::Text, "empty", kProgress));
  k.push_back(Key("InstallCancelParam", K::Text, "empty", kProgress));
  k.push_back(Key("InstallParsent", K::Text, "empty", kProgress));
  k.push_back(Key("InstallSetRegistry", K::Text, "empty", kProgress));
  k.push_back(Key("InstallSetShortcut", K::Text, "empty", kProgress));
  k.push_back(Key("InstallSetUnInstall", K::Text, "empty", kProgress));
  Question(k, "CancelDialogText", "CancelDialogYes", "CancelDialogNo", kProgress);
  k.push_back(Notice("ErrorFileList", kProgress));
  k.push_back(Notice("ErrorAdmini", kProgress));
  k.push_back(Notice("ErrorRegistry", kProgress));
  k.push_back(Notice("ErrorShortcut", kProgress));
  k.push_back(Notice("ErrorCopyUnInstaller", kProgress));
  k.push_back(Family("Registry", K::RegistryEntry, kProgress, 32));
  k.push_back(Key("ShortcutMenuName", K::Folder, "empty (the programs menu itself)", kProgress));
  k.push_back(Family("Shortcut", K::ShortcutEntry, kProgress, 32));
  k.push_back(Family("ShortcutDesktop", K::ShortcutEntry, kProgress, 32));
  k.push_back(Family("ShortcutStartup", K::ShortcutEntry, kProgress, 32));

  // Completion page.
  Pictures(k, "CompleteImage", "CompleteImageTime", kComplete, kInstallPictures, 100);
  k.push_back(Key("CompleteText", K::Text, "empty", kComplete));
  k.push_back(Key("CompleteLunch", K::Program, "no launch offered", kComplete));
  k.push_back(Key("CompleteLunchText", K::Text, "empty", kComplete));
  k.push_back(Caption("CompleteLunchButton", kComplete));

  // Administrator and duplicate-install pages.
  Pictures(k, "TryAdminiImage", "TryAdminiImageTime", kChecks, kInstallPictures, 100);
  k.push_back(Key("TryAdminiText", K::PageText, "empty", kChecks));
  Pictures(k, "DuplicationImage", "DuplicationImageTime", kChecks, kInstallPictures, 100);
  k.push_back(Key("DuplicationText", K::PageText, "empty", kChecks));

  // The uninstaller's pages.
  Pictures(k, "UnInstTopImage", "UnInstTopImageTime", kUninstall, kUninstallPictures, 100);
  k.push_back(Key("UnInstTopText", K::PageText, "empty", kUninstall));
  Question(k, "NoRegistryDialogText", "NoRegistryDialogYes", "NoRegistryDialogNo", kUninstall);
  Pictures(k, "UnInstTryAdminiImage", "UnInstTryAdminiImageTime", kUninstall, kUninstallPictures, 100);
  k.push_back(Key("UnInstTryAdminiText", K::PageText, "empty", kUninstall));
  Pictures(k, "UnInstCheckImage", "UnInstCheckImageTime", kUninstall, kUninstallPictures, 100);
  k.push_back(Key("UnInstCheckText", K::PageText, "empty", kUninstall));
  k.push_back(Caption("UnInstallButton", kUninstall));
  Question(k, "UnInstallDialogText", "UnInstallDialogYes", "UnInstallDialogNo", kUninstall);
  Pictures(k, "UnInstallImage", "UnInstallImageTime", kUninstall, kUninstallPictures, 209);
  k.push_back(Key("UnInstallParam", K::Text, "empty", kUninstall));
  k.push_back(Key("UnInstallParsent", K::Text, "empty", kUninstall));
  k.push_back(Notice("ErrorNoUnInstallList", kUninstall));
  Pictures(k, "UnInstCompleteImage", "UnInstCompleteImageTime", kUninstall, kUninstallPictures, 100);
  k.push_back(Key("UnInstCompleteText", K::PageText, "empty", kUninstall));
  return k;
}

}  // namespace

const std::vector<TSettingKey>& SettingKeys() {
  static const std::vector<TSettingKey> keys = MakeKeys();
  return keys;
}

std::int32_t FamilyNumber(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || !SameTextNoCase(name.substr(0, prefix.size()), prefix)) return -1;
  const std::string digits = name.substr(prefix.size());
  if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
  std::int32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

const TSettingKey* FindSettingKey(const std::string& name) {
  for (const TSettingKey& key : SettingKeys()) {
    if (key.familySize == 0) {
      if (SameTextNoCase(name, key.name)) return &key;
      continue;
    }
    const std::int32_t n = FamilyNumber(name, key.name);
    if (n >= 0 && (key.familySize < 0 || n < key.familySize)) return &key;
  }
  return nullptr;
}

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
  }
  return "?";
}
