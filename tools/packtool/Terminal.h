// What the terminal shows: the host's terminal takes UTF-8 and "/" separators, a Windows console
// the program's own text.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace packtool {

inline std::string ShownPath(const std::string& path) { return Platform().TerminalText(path, true); }
inline std::string Shown(const std::string& text) { return Platform().TerminalText(text, false); }

}  // namespace packtool
