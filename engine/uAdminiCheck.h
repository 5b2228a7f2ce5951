// The machine-state checks made before anything is installed or removed.
#pragma once

#include <cstdint>
#include <string>

// The built-in Administrators alias.
constexpr std::uint32_t kAdministratorsRid = 544;

// True when the process token lists the built-in group with this relative identifier, whatever
// its attribute flags (a group kept only for deny checks counts). Throws EOSError with the system's
// message when the token cannot be read.
bool IsAdministrator(std::uint32_t groupRid);

enum ProbeResult : std::int32_t {
  kProbeMayInstall = 0,    // administrator, the uninstall key is writable, the product is not registered
  kProbeNoRights = 1,      // no administrator, or the machine's uninstall key cannot be written
  kProbeRegistered = 2,    // administrator with write access, the product's key exists
};

// The machine-wide uninstall key, with its leading and trailing backslash.
constexpr char kUninstallKeyPath[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Whether the user may write the machine's uninstall key (proved by creating and deleting a probe
// key named with a fresh GUID) and whether keyName is already registered below it.
std::int32_t ProbeInstallState(const std::string& keyName);
