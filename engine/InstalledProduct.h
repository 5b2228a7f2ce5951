// What the machine says of an installed release of the product: the version its uninstall key
// names, and the folder it lives in, so that a second release knows whether it upgrades, repairs
// or would downgrade, and installs where the first one is.
#pragma once

#include <string>

#include "common/Version.h"

struct TInstalledProduct {
  std::string version;  // DisplayVersion of the product's uninstall key; empty when it has none
  // The destination folder the installed release was given (the folder of its UnInstall.exe, less
  // the DestDirectory levels it ends with, without a trailing backslash but for a drive's root);
  // empty when the key names no UnInstall.exe that is there.
  std::string targetDir;
};

// Reads the product's key below the machine's uninstall key (HKEY_LOCAL_MACHINE). The folder comes
// from UninstallString or else QuietUninstallString (the quoted path of UnInstall.exe), and is
// taken only when that file is there; destDirectory is this release's DestDirectory setting ("" or ending with "\").
TInstalledProduct ReadInstalledProduct(const std::string& keyName, const std::string& destDirectory);

// The folder part of an UninstallString: the quoted (or bare) path of a program named
// UnInstall.exe (any letter case) with anything after it; empty when it names another program.
std::string UninstallerFolder(const std::string& uninstallString);
