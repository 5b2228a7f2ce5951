// What an undo may touch. A record comes from a file in the product folder, which a damaged disk, a
// careless user or an attacker may have changed, and the uninstaller runs elevated: each line is
// carried out only when it names something the installation itself could have made.
//
//   file   a relative path that stays inside the product folder (not rooted, no drive, no ":", no
//          ".." level, no wildcard), no level of which below the product folder is a link or
//          junction (checked level by level, the named entry included)
//   link   a ".lnk" file below one of the shell folders shortcuts are made in, or a folder below
//          one of the two programs folders, again with no link or junction on the way
//   reg    the product's own uninstall key under HKEY_LOCAL_MACHINE, or a value of it
#pragma once

#include <string>

#include "platform/LinkBelow.h"  // FirstLinkBelow, NoLinkBelow: no link on the way

namespace undoguard {

// The installation holds itself to the same rules before it makes anything, so that it never
// makes what its own undo would refuse to remove.

// A relative path the product folder can hold: inside it (not rooted, no drive, no ":", no ".."
// level), no wildcard, no "/" (which Windows takes as a separator the level checks do not cut at),
// judged on the bytes and again on the UTF-16 form the system acts on, which must be valid code
// page 932 and hold its backslashes exactly where the level checks cut.
bool PlainRelativePath(const std::string& relative);

// A "file" line's path relative to the product folder root.
bool ProductPathAllowed(const std::string& root, const std::string& relative);

// A "link" line's absolute path.
bool ShortcutPathAllowed(const std::string& path);

// A "reg" line's root name and key path, for the product key "\SOFTWARE\...\Uninstall\" + keyName.
// An empty keyName allows no key.
bool RegistryKeyAllowed(const std::string& rootName, const std::string& keyPath, const std::string& keyName);

}  // namespace undoguard
