// Every setting name the installer and the uninstaller read from MessageData.dat: one constant
// per name (key::ExitButton), spelt as the sample settings file and the README spell it, so that
// a misspelt name in the program does not compile; the picture sets of the pages as rows of
// their keys, folder and box height (pictures::Top); and one table of all of them with its kind
// (how the value is read), what an absent or empty value gives, and the page or phase that reads
// it. The settings checker (`packtool lint`) and the authors' key list in the README come from
// the table, and a test holds the README's list to it.
//
// Numbered families ("Registry" + 0 ... 31, "Shortcut" + 0 ... 31, ...) have one constant and one
// row each (the part before the number), with the range of numbers that is read; the install
// lists ("package" + the install type's number) are a family without an upper bound.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace key {
// Start-up, titles and the close questions.
inline constexpr char ApplicationName[] = "ApplicationName";
inline constexpr char FormCaption[] = "FormCaption";
inline constexpr char UnInstApplicationName[] = "UnInstApplicationName";
inline constexpr char UnInstFormCaption[] = "UnInstFormCaption";
inline constexpr char KeyName[] = "KeyName";
inline constexpr char ExitDialogText[] = "ExitDialogText";
inline constexpr char ExitDialogYes[] = "ExitDialogYes";
inline constexpr char ExitDialogNo[] = "ExitDialogNo";
inline constexpr char CompleteExitDialogText[] = "CompleteExitDialogText";
inline constexpr char CompleteExitDialogYes[] = "CompleteExitDialogYes";
inline constexpr char CompleteExitDialogNo[] = "CompleteExitDialogNo";
inline constexpr char UnInstExitDialogText[] = "UnInstExitDialogText";
inline constexpr char UnInstExitDialogYes[] = "UnInstExitDialogYes";
inline constexpr char UnInstExitDialogNo[] = "UnInstExitDialogNo";
inline constexpr char ErrorNowCancel[] = "ErrorNowCancel";
inline constexpr char ErrorNowUnInstall[] = "ErrorNowUnInstall";
inline constexpr char ErrorOK[] = "ErrorOK";
inline constexpr char NextButton[] = "NextButton";
inline constexpr char PreviousButton[] = "PreviousButton";
inline constexpr char ExitButton[] = "ExitButton";

// Welcome page.
inline constexpr char TopImage[] = "TopImage";
inline constexpr char TopImageTime[] = "TopImageTime";
inline constexpr char InstallTypeEnable[] = "InstallTypeEnable";

// Licence page (shown only when LicenseFile names a text of Data\Share\).
inline constexpr char LicenseImage[] = "LicenseImage";
inline constexpr char LicenseImageTime[] = "LicenseImageTime";
inline constexpr char LicenseFile[] = "LicenseFile";
inline constexpr char LicenseText[] = "LicenseText";
inline constexpr char LicenseAgreeText[] = "LicenseAgreeText";

// Install type page.
inline constexpr char InstallTypeImage[] = "InstallTypeImage";
inline constexpr char InstallTypeImageTime[] = "InstallTypeImageTime";
inline constexpr char InstallType[] = "InstallType";
inline constexpr char InstallTypeText[] = "InstallTypeText";
inline constexpr char InstallTypeList[] = "InstallTypeList";
inline constexpr char InstallTypeSize[] = "InstallTypeSize";
inline constexpr char InstallTypeHint[] = "InstallTypeHint";
inline constexpr char InstallTypeDefListIndex[] = "InstallTypeDefListIndex";
inline constexpr char package[] = "package";  // + a number

// Destination page and its folder dialog.
inline constexpr char DirectorySettingImage[] = "DirectorySettingImage";
inline constexpr char DirectorySettingImageTime[] = "DirectorySettingImageTime";
inline constexpr char DirectorySetting[] = "DirectorySetting";
inline constexpr char DirectorySettingText[] = "DirectorySettingText";
inline constexpr char DirectorySettingSpaceText[] = "DirectorySettingSpaceText";
inline constexpr char DirectorySettingDefDir[] = "DirectorySettingDefDir";
inline constexpr char AutoAddDirectory[] = "AutoAddDirectory";
inline constexpr char DestDirectory[] = "DestDirectory";
inline constexpr char ChangeButton[] = "ChangeButton";
inline constexpr char ResetButton[] = "ResetButton";
inline constexpr char ErrorDirector[] = "ErrorDirector";
inline constexpr char ErrorDiskSpace[] = "ErrorDiskSpace";
inline constexpr char DiskSpaceDialogText[] = "DiskSpaceDialogText";
inline constexpr char DiskSpaceDialogYES[] = "DiskSpaceDialogYES";
inline constexpr char DiskSpaceDialogNO[] = "DiskSpaceDialogNO";
inline constexpr char MakeDirectoryDialogText[] = "MakeDirectoryDialogText";
inline constexpr char MakeDirectoryDialogYES[] = "MakeDirectoryDialogYES";
inline constexpr char MakeDirectoryDialogNO[] = "MakeDirectoryDialogNO";
inline constexpr char ExistsDirectoryText[] = "ExistsDirectoryText";
inline constexpr char ExistsDirectoryYES[] = "ExistsDirectoryYES";
inline constexpr char ExistsDirectoryNO[] = "ExistsDirectoryNO";
inline constexpr char initDialogText[] = "initDialogText";
inline constexpr char initDialogYes[] = "initDialogYes";
inline constexpr char initDialogNo[] = "initDialogNo";
inline constexpr char DirectoryDialogTitle[] = "DirectoryDialogTitle";
inline constexpr char DirectoryDialogOpen[] = "DirectoryDialogOpen";
inline constexpr char DirectoryDialogCancel[] = "DirectoryDialogCancel";
inline constexpr char DirectoryDialogSelectError[] = "DirectoryDialogSelectError";

// Shortcut page.
inline constexpr char ShortcutImage[] = "ShortcutImage";
inline constexpr char ShortcutImageTime[] = "ShortcutImageTime";
inline constexpr char ShortcutText[] = "ShortcutText";
inline constexpr char InstallButton[] = "InstallButton";
inline constexpr char ShortcutProgramsText[] = "ShortcutProgramsText";
inline constexpr char ShortcutDesktopText[] = "ShortcutDesktopText";
inline constexpr char ShortcutStartupText[] = "ShortcutStartupText";
inline constexpr char ShortcutAllUsersText[] = "ShortcutAllUsersText";
inline constexpr char ShortcutProgramsEnable[] = "ShortcutProgramsEnable";
inline constexpr char ShortcutDesktopEnable[] = "ShortcutDesktopEnable";
inline constexpr char ShortcutStartupEnable[] = "ShortcutStartupEnable";
inline constexpr char ShortcutAllUsersEnable[] = "ShortcutAllUsersEnable";
inline constexpr char ShortcutProgramsChecked[] = "ShortcutProgramsChecked";
inline constexpr char ShortcutDeskTopChecked[] = "ShortcutDeskTopChecked";
inline constexpr char ShortcutStartupChecked[] = "ShortcutStartupChecked";
inline constexpr char ShortcutAllUsersChecked[] = "ShortcutAllUsersChecked";
inline constexpr char CDError[] = "CDError";

// The medium and disk prompts; SingleFile packs the medium's product files into Installer.exe.
inline constexpr char SingleFile[] = "SingleFile";
inline constexpr char CDCheckFile[] = "CDCheckFile";
inline constexpr char DiskName[] = "DiskName";
inline constexpr char CDErrorDialogText[] = "CDErrorDialogText";
inline constexpr char CDErrorDialogYes[] = "CDErrorDialogYes";
inline constexpr char CDErrorDialogNo[] = "CDErrorDialogNo";
inline constexpr char CDErrorCancelDialogText[] = "CDErrorCancelDialogText";
inline constexpr char CDErrorCancelDialogYes[] = "CDErrorCancelDialogYes";
inline constexpr char CDErrorCancelDialogNo[] = "CDErrorCancelDialogNo";
inline constexpr char CDChangeDialogText[] = "CDChangeDialogText";
inline constexpr char CDChangeDialogYes[] = "CDChangeDialogYes";
inline constexpr char CDChangeDialogNo[] = "CDChangeDialogNo";
inline constexpr char CDChangeCancelDialogText[] = "CDChangeCancelDialogText";
inline constexpr char CDChangeCancelDialogYes[] = "CDChangeCancelDialogYes";
inline constexpr char CDChangeCancelDialogNo[] = "CDChangeCancelDialogNo";

// Progress page and the finishing phases.
inline constexpr char InstallImage[] = "InstallImage";
inline constexpr char InstallImageTime[] = "InstallImageTime";
inline constexpr char SrcDirectory[] = "SrcDirectory";
inline constexpr char InstallParam[] = "InstallParam";
inline constexpr char InstallCancelParam[] = "InstallCancelParam";
inline constexpr char InstallParsent[] = "InstallParsent";
inline constexpr char InstallSetRegistry[] = "InstallSetRegistry";
inline constexpr char InstallSetShortcut[] = "InstallSetShortcut";
inline constexpr char InstallSetUnInstall[] = "InstallSetUnInstall";
inline constexpr char CancelDialogText[] = "CancelDialogText";
inline constexpr char CancelDialogYes[] = "CancelDialogYes";
inline constexpr char CancelDialogNo[] = "CancelDialogNo";
inline constexpr char FilesInUseText[] = "FilesInUseText";
inline constexpr char FilesInUseYes[] = "FilesInUseYes";
inline constexpr char FilesInUseNo[] = "FilesInUseNo";
inline constexpr char FilesInUseRetryText[] = "FilesInUseRetryText";
inline constexpr char FilesInUseRetryYes[] = "FilesInUseRetryYes";
inline constexpr char FilesInUseRetryNo[] = "FilesInUseRetryNo";
inline constexpr char ErrorFileList[] = "ErrorFileList";
inline constexpr char ErrorAdmini[] = "ErrorAdmini";
inline constexpr char ErrorRegistry[] = "ErrorRegistry";
inline constexpr char ErrorShortcut[] = "ErrorShortcut";
inline constexpr char ErrorCopyUnInstaller[] = "ErrorCopyUnInstaller";
inline constexpr char Registry[] = "Registry";  // + a number
inline constexpr char ProductVersion[] = "ProductVersion";
inline constexpr char ShortcutMenuName[] = "ShortcutMenuName";
inline constexpr char Shortcut[] = "Shortcut";  // + a number
inline constexpr char ShortcutDesktop[] = "ShortcutDesktop";  // + a number
inline constexpr char ShortcutStartup[] = "ShortcutStartup";  // + a number

// Completion page.
inline constexpr char CompleteImage[] = "CompleteImage";
inline constexpr char CompleteImageTime[] = "CompleteImageTime";
inline constexpr char CompleteText[] = "CompleteText";
inline constexpr char CompleteRestartText[] = "CompleteRestartText";
inline constexpr char CompleteLunch[] = "CompleteLunch";
inline constexpr char CompleteLunchText[] = "CompleteLunchText";
inline constexpr char CompleteLunchButton[] = "CompleteLunchButton";

// Administrator and duplicate-install pages.
inline constexpr char TryAdminiImage[] = "TryAdminiImage";
inline constexpr char TryAdminiImageTime[] = "TryAdminiImageTime";
inline constexpr char TryAdminiText[] = "TryAdminiText";
inline constexpr char DuplicationImage[] = "DuplicationImage";
inline constexpr char DuplicationImageTime[] = "DuplicationImageTime";
inline constexpr char DuplicationText[] = "DuplicationText";
inline constexpr char DuplicationNewerText[] = "DuplicationNewerText";

// The uninstaller's pages.
inline constexpr char UnInstTopImage[] = "UnInstTopImage";
inline constexpr char UnInstTopImageTime[] = "UnInstTopImageTime";
inline constexpr char UnInstTopText[] = "UnInstTopText";
inline constexpr char NoRegistryDialogText[] = "NoRegistryDialogText";
inline constexpr char NoRegistryDialogYes[] = "NoRegistryDialogYes";
inline constexpr char NoRegistryDialogNo[] = "NoRegistryDialogNo";
inline constexpr char UnInstTryAdminiImage[] = "UnInstTryAdminiImage";
inline constexpr char UnInstTryAdminiImageTime[] = "UnInstTryAdminiImageTime";
inline constexpr char UnInstTryAdminiText[] = "UnInstTryAdminiText";
inline constexpr char UnInstCheckImage[] = "UnInstCheckImage";
inline constexpr char UnInstCheckImageTime[] = "UnInstCheckImageTime";
inline constexpr char UnInstCheckText[] = "UnInstCheckText";
inline constexpr char UnInstallButton[] = "UnInstallButton";
inline constexpr char UnInstallDialogText[] = "UnInstallDialogText";
inline constexpr char UnInstallDialogYes[] = "UnInstallDialogYes";
inline constexpr char UnInstallDialogNo[] = "UnInstallDialogNo";
inline constexpr char UnInstallImage[] = "UnInstallImage";
inline constexpr char UnInstallImageTime[] = "UnInstallImageTime";
inline constexpr char UnInstallParam[] = "UnInstallParam";
inline constexpr char UnInstallParsent[] = "UnInstallParsent";
inline constexpr char ErrorNoUnInstallList[] = "ErrorNoUnInstallList";
inline constexpr char UnInstCompleteImage[] = "UnInstCompleteImage";
inline constexpr char UnInstCompleteImageTime[] = "UnInstCompleteImageTime";
inline constexpr char UnInstCompleteText[] = "UnInstCompleteText";
}  // namespace key

// The folders of the pages' pictures in the Data\ tree.
inline constexpr char kInstallPictures[] = "Data\\Install\\";
inline constexpr char kUninstallPictures[] = "Data\\UnInstall\\";

// A page's picture set: the key naming its pictures, the key of their interval, the folder they
// are read from and the height of the page's picture box (every box is kPictureBoxWidth wide).
struct TPictureRow {
  const char* key;
  const char* timeKey;
  const char* folder;
  std::int32_t boxHeight;
};

// Every page's picture box is this wide.
constexpr std::int32_t kPictureBoxWidth = 490;

namespace pictures {
inline constexpr TPictureRow Top{key::TopImage, key::TopImageTime, kInstallPictures, 240};
inline constexpr TPictureRow License{key::LicenseImage, key::LicenseImageTime, kInstallPictures, 100};
inline constexpr TPictureRow InstallType{key::InstallTypeImage, key::InstallTypeImageTime, kInstallPictures, 100};
inline constexpr TPictureRow DirectorySetting{key::DirectorySettingImage, key::DirectorySettingImageTime,
                                               kInstallPictures, 100};
inline constexpr TPictureRow Shortcut{key::ShortcutImage, key::ShortcutImageTime, kInstallPictures, 100};
inline constexpr TPictureRow Install{key::InstallImage, key::InstallImageTime, kInstallPictures, 209};
inline constexpr TPictureRow Complete{key::CompleteImage, key::CompleteImageTime, kInstallPictures, 100};
inline constexpr TPictureRow TryAdmini{key::TryAdminiImage, key::TryAdminiImageTime, kInstallPictures, 100};
inline constexpr TPictureRow Duplication{key::DuplicationImage, key::DuplicationImageTime, kInstallPictures, 100};
inline constexpr TPictureRow UnInstTop{key::UnInstTopImage, key::UnInstTopImageTime, kUninstallPictures, 100};
inline constexpr TPictureRow UnInstTryAdmini{key::UnInstTryAdminiImage, key::UnInstTryAdminiImageTime,
                                              kUninstallPictures, 100};
inline constexpr TPictureRow UnInstCheck{key::UnInstCheckImage, key::UnInstCheckImageTime, kUninstallPictures, 100};
inline constexpr TPictureRow UnInstall{key::UnInstallImage, key::UnInstallImageTime, kUninstallPictures, 209};
inline constexpr TPictureRow UnInstComplete{key::UnInstCompleteImage, key::UnInstCompleteImageTime,
                                             kUninstallPictures, 100};
}  // namespace pictures

enum class SettingKind {
  Text,            // shown as it stands
  PageText,        // a page's label or caption: "%%%" placeholders expanded
  DialogText,      // a notice or question: "%%%n" is a line break; empty: not shown / counts as yes
  ButtonCaption,   // a button's caption; for a dialog button empty gives the dialog's own word
  Integer,         // the whole value as a number, else the default
  Interval,        // milliseconds between pictures, an integer; 0: pictures follow the progress
  SwitchOnTrue,    // on only when the whole value is "true", any letter case
  SwitchOffFalse,  // off only when the whole value is "FALSE", any letter case
  CommaList,       // items split at "," (brackets and quotes keep commas)
  SizeList,        // comma list of 64-bit byte counts, 0 for an item that is no number
  PictureSet,      // comma list of picture names, each a .bmp in the page's picture folder
  Folder,          // a folder path; relative ones are empty or end with "\"
  Program,         // a path with "%%%dir" for the installation folder
  RegistryEntry,   // "type,name,data"
  ShortcutEntry,   // "name,target,arguments,working folder,icon,description"
  InstallList,     // "package<N>=" opens the block of lines that install type N installs
  ShareText,       // the name of a Shift-JIS text file of the Data\Share\ folder
};

struct TSettingKey {
  const char* name;          // as the program spells it; for a family, the part before the number
  SettingKind kind;
  const char* absent;        // what an absent or empty value gives, in words for the authors
  const char* page;          // the page or phase that reads it (groups the README's list)
  std::int32_t familySize;   // 0: a single key; n: name + 0 ... n - 1; -1: name + any number
  // Picture sets: the folder of the pictures and the height of the page's picture box.
  const char* pictureFolder;
  std::int32_t boxHeight;
};

// Every key, in the order of the wizard; the table is constant data of the program.
std::span<const TSettingKey> SettingKeys();

// The key a setting name stands for (letter case ignored, a family member by its number), or
// null when the program never reads that name.
const TSettingKey* FindSettingKey(const std::string& name);

// The number of a family member ("Registry12" -> 12) when name is prefix + a decimal number
// without leading zeros (letter case ignored); -1 otherwise.
std::int32_t FamilyNumber(const std::string& name, const std::string& prefix);

// Words for a kind, as the README's key list uses them.
const char* SettingKindName(SettingKind kind);
