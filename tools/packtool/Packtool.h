// The packtool commands, independent of the operating system: the entry point installs the
// platform and passes the arguments (Shift-JIS on Windows).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs one command; returns the process exit code: 0 success, 1 a failure or damaged input,
// 2 a usage error.
int RunPacktool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
