#include "engine/InstalledProduct.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/UninstallRecord.h"
#include "engine/uAdminiCheck.h"
#include "platform/Platform.h"

std::string UninstallerFolder(const std::string& uninstallString) {
  std::string path = uninstallString;
  if (!path.empty() && path[0] == '"') {
    const std::size_t close = path.find('"', 1);
    if (close == std::string::npos) return {};
    path = path.substr(1, close - 1);
  } else if (const std::size_t blank = FoldCase(path).find(".exe "); blank != std::string::npos) {
    path.resize(blank + 4);
  }
  if (FoldCase(NamePart(path)) != FoldCase(record::kUninstallerName)) return {};
  const std::string folder = FolderPart(path);
  // Only a full path says where the product is.
  return folder.size() >= 3 && (folder[1] == ':' || (folder[0] == '\\' && folder[1] == '\\')) ? folder : std::string();
}

TInstalledProduct ReadInstalledProduct(const std::string& keyName, const std::string& destDirectory) {
  TInstalledProduct installed;
  const std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Read);
  if (!registry || keyName.empty()) return installed;
  registry->SetRoot(RegRoot::LocalMachine);
  const std::string key = std::string(kUninstallKeyPath) + keyName;
  installed.version = registry->ReadString(key, "DisplayVersion").value_or(std::string());
  // The settings may write UninstallString; the installer writes QuietUninstallString itself.
  std::string folder;
  for (const char* value : {"UninstallString", "QuietUninstallString"}) {
    folder = UninstallerFolder(registry->ReadString(key, value).value_or(std::string()));
    if (!folder.empty() && Platform().FileExists(folder + record::kUninstallerName)) break;
    folder.clear();
  }
  if (folder.empty()) return installed;
  // The product folder is the destination folder followed by DestDirectory: the page shows the
  // destination folder.
  std::string target = folder;
  if (!destDirectory.empty() && folder.size() > destDirectory.size() &&
      FoldCase(folder.substr(folder.size() - destDirectory.size())) == FoldCase(destDirectory)) {
    target = folder.substr(0, folder.size() - destDirectory.size());
  }
  // Written as the page writes a folder: without the trailing backslash, but for a drive's root.
  installed.targetDir = target.size() > 3 ? WithoutTrailingBackslash(target) : target;
  return installed;
}
