#include "tools/packtool/ManifestYaml.h"

#include "wizard/ExitCodes.h"

namespace packtool {

namespace {

std::string Header(const char* type) {
  return std::string("# Written by packtool manifest from the installer and its settings.\n") +
         "# yaml-language-server: $schema=https://aka.ms/winget-manifest." + type + "." + kManifestSchemaVersion +
         ".schema.json\n\n";
}

std::string Footer(const char* type) {
  return std::string("ManifestType: ") + type + "\nManifestVersion: " + kManifestSchemaVersion + "\n";
}

std::string Identity(const ManifestValues& v) {
  return "PackageIdentifier: " + YamlQuoted(v.identifier) + "\nPackageVersion: " + YamlQuoted(v.packageVersion) + "\n";
}

}  // namespace

std::string YamlQuoted(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

const std::vector<TReturnCode>& ManifestReturnCodes() {
  // 740 has no response of its own; a user whose account may not raise the installer to
  // administrator rights is what the machine's policy decides. 1638 is Windows Installer's "another
  // version of this product is already installed": the kit installs over an earlier version and
  // does not end with it, but a wrapper that refuses a second installation would.
  static const std::vector<TReturnCode> codes = {
      {exitcode::kRestartNeeded, "rebootRequiredToFinish"},
      {exitcode::kCancelled, "cancelledByUser"},
      {exitcode::kAnotherRunning, "installInProgress"},
      {exitcode::kDiskFull, "diskFull"},
      {exitcode::kBadSwitch, "invalidParameter"},
      {exitcode::kAdminNeeded, "blockedByPolicy"},
      {1638, "alreadyInstalled"},
  };
  return codes;
}

std::vector<ManifestFile> ManifestFiles(const ManifestValues& v) {
  std::vector<ManifestFile> files;

  files.push_back({v.identifierName + ".yaml", Header("version") + Identity(v) + "DefaultLocale: " + kManifestLocale +
                                                   "\n" + Footer("version")});

  // The switches of the unattended installation: /S shows no window at all (there is no
  // progress-only mode, so both silent modes take it), /D= the folder, /LOG= the log.
  std::string installer = Header("installer") + Identity(v);
  installer +=
      "InstallerType: exe\n"
      "Scope: machine\n"
      "InstallModes:\n"
      "  - interactive\n"
      "  - silent\n"
      "InstallerSwitches:\n"
      "  Silent: /S\n"
      "  SilentWithProgress: /S\n"
      "  InstallLocation: /D=<INSTALLPATH>\n"
      "  Log: /LOG=<LOGPATH>\n"
      "ElevationRequirement: elevationRequired\n"
      "InstallerSuccessCodes:\n"
      "  - " + std::to_string(exitcode::kRestartNeeded) + "\n"
      "ExpectedReturnCodes:\n";
  for (const TReturnCode& c : ManifestReturnCodes()) {
    installer += "  - InstallerReturnCode: " + std::to_string(c.code) + "\n    ReturnResponse: " + c.response + "\n";
  }
  installer += "ProductCode: " + YamlQuoted(v.productCode) + "\n";
  installer += "AppsAndFeaturesEntries:\n";
  installer += "  - DisplayName: " + YamlQuoted(v.displayName) + "\n";
  installer += "    Publisher: " + YamlQuoted(v.publisher) + "\n";
  installer += "    DisplayVersion: " + YamlQuoted(v.displayVersion) + "\n";
  installer += "    ProductCode: " + YamlQuoted(v.productCode) + "\n";
  installer += "Installers:\n";
  installer += "  - Architecture: " + v.architecture + "\n";
  installer += "    InstallerUrl: " + YamlQuoted(v.url) + "\n";
  installer += "    InstallerSha256: " + v.sha256 + "\n";
  files.push_back({v.identifierName + ".installer.yaml", installer + Footer("installer")});

  std::string locale = Header("defaultLocale") + Identity(v);
  locale += std::string("PackageLocale: ") + kManifestLocale + "\n";
  locale += "Publisher: " + YamlQuoted(v.publisher) + "\n";
  locale += "PackageName: " + YamlQuoted(v.displayName) + "\n";
  locale += "License: " + YamlQuoted(v.license) + "\n";
  locale += "ShortDescription: " + YamlQuoted(v.shortDescription) + "\n";
  files.push_back({v.identifierName + ".locale." + kManifestLocale + ".yaml", locale + Footer("defaultLocale")});
  return files;
}

}  // namespace packtool
