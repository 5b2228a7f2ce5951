// Helpers shared by the parts of the host platform.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/Platform.h"

namespace hostfs {

// The key under which a host file is known to the sharing rules and the switches: its absolute,
// normalised path.
std::string ShareKey(const std::string& hostPath);
// The identity under which open streams know a file: its device and inode, whatever link or
// spelling reached it ("" when nothing is there). One stat, where the absolute path costs a
// lookup per level; and it stays true across a rename.
std::string OpenKey(const std::string& hostPath);
// True while a stream of this process has the file (given by its OpenKey) open.
bool IsOpenHere(const std::string& key);
// The OpenKey of the entry that st describes.
std::string IdentityOf(const struct stat& st);
std::string SystemMessage(int err);

// Names are Shift-JIS inside the program. On the Linux file system a name is UTF-8, so that a
// pack built here names its files as Windows will look for them; but trees unpacked from a zip or
// tar of a Windows machine often keep their Shift-JIS bytes. One level of a host name (no "/") is
// read by FromHostLevel, the one place that decides: UTF-8 is converted (a name that is valid
// UTF-8 but holds a character code page 932 lacks is Unconvertible: its bytes are kept); else
// valid code page 932 bytes are the name as they are (ShiftJisBytes); else Unconvertible. A name
// holding a character Windows forbids in names (ForbiddenNameCharAt: "\", ":", "?", control
// characters, ...) is Unconvertible however it is spelt.
NameSource FromHostLevel(const std::string& hostLevel, std::string& sjis);
// A host path, each level read by FromHostLevel.
std::string FromHostName(const std::string& hostPath);
// One level of a program name in its UTF-8 form; the bytes as they are when they do not convert.
std::string ToHostLevel(const std::string& sjisLevel);
// A program path ("\" separators already turned to "/") in its UTF-8 form, level by level.
std::string ToHostName(const std::string& sjis);
// The text for a UTF-8 terminal: converted character by character, bytes that are not code page
// 932 shown as \xNN; with path, the separators "\" as "/" and control characters as \xNN.
std::string TerminalText(const std::string& sjis, bool path);
// Code page 932 to UTF-16, strictly: false for bytes that are not valid code page 932.
bool ToUtf16(const std::string& sjis, std::u16string& wide);

}  // namespace hostfs
