// The exit codes of installer.exe and UnInstall.exe: the ones deployment tools already read from
// installers, for interactive and unattended runs alike.
#pragma once

namespace exitcode {

constexpr int kDone = 0;
constexpr int kBadSwitch = 87;        // an unknown switch or a bad value
constexpr int kDiskFull = 112;        // not enough space on the destination drive
constexpr int kAdminNeeded = 740;     // the installation needs administrator rights
constexpr int kCancelled = 1602;      // the user (or an unanswerable question) stopped it
constexpr int kFailed = 1603;         // failed: what was done is rolled back, or, when only a
                                      // registry value or shortcut is missing, left removable
constexpr int kAnotherRunning = 1618; // another installation or removal of this product runs
constexpr int kNewerInstalled = 1638; // a newer release of the product is installed; nothing changed
constexpr int kRestartNeeded = 3010;  // done; files are removed or replaced at the next start

}  // namespace exitcode
