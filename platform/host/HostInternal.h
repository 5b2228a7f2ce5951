// Helpers shared by the parts of the host platform.
#pragma once

#include <string>

namespace hostfs {

// The key under which a host file is known to the sharing rules and the switches: its absolute,
// normalised path.
std::string ShareKey(const std::string& hostPath);
// True while a stream of this process has the file open.
bool IsOpenHere(const std::string& key);
std::string SystemMessage(int err);

// Names are Shift-JIS inside the program and UTF-8 on the Linux file system, so that a pack built
// here names its files as Windows will look for them. Bytes that do not convert are kept as they
// are.
std::string ToHostName(const std::string& sjis);
std::string FromHostName(const std::string& utf8);
// Code page 932 to UTF-16, strictly: false for bytes that are not valid code page 932.
bool ToUtf16(const std::string& sjis, std::u16string& wide);

}  // namespace hostfs
