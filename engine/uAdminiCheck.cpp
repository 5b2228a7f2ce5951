/*
 * Probes the machine-wide uninstall key by a real write, creating and deleting a throwaway key,
 * then reports whether the product's key already exists.
 */
#include "engine/uAdminiCheck.h"

#include "platform/Platform.h"

bool IsAdministrator(std::uint32_t groupRid) { return Platform().TokenHasGroup(groupRid); }

std::int32_t ProbeInstallState(const std::string& keyName) {
  if (!IsAdministrator(kAdministratorsRid)) return kProbeNoRights;
  std::unique_ptr<IRegistry> registry = Platform().OpenRegistry(regaccess::Write);
  if (!registry) return kProbeNoRights;
  registry->SetRoot(RegRoot::LocalMachine);
  // A fresh GUID keeps the probe clear of any existing key that the delete would remove.
  const std::string probe = std::string(kUninstallKeyPath) + "temp" + Platform().NewGuid();
  if (!registry->OpenKey(probe, true)) return kProbeNoRights;
  registry->CloseKey();
  if (!registry->DeleteKey(probe)) return kProbeNoRights;
  return registry->OpenKey(std::string(kUninstallKeyPath) + keyName, false) ? kProbeRegistered : kProbeMayInstall;
}
