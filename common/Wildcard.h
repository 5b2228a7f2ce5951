// File name matching with "*" and "?" as the system's find-first does it, for the places that
// cannot ask the system: the host platform's listings and the settings checker's list lines. The
// Win32 platform lists through the system itself.
#pragma once

#include <string>

// Whether name matches pattern, ASCII letter case ignored. Both are Shift-JIS: "?" stands for one
// whole character (a double-byte one too), "*" for any run of whole characters, and a trail byte
// that reads as "*" or "?" is part of its character, never a wildcard. As on the system, a pattern
// ending in ".*" also matches a name without any dot ("x.*" matches "x"; "*.*" matches every name).
// Time is bounded by the product of the lengths, whatever the pattern.
bool WildcardMatchNoCase(const std::string& pattern, const std::string& name);
