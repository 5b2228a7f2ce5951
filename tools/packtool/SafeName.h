// Turning a pack entry name into a path below an output folder, refusing names that would leave
// it.
#pragma once

#include <string>

// Splits name at "\" and "/" (on Shift-JIS character boundaries) and joins the parts with "\".
// Empty parts and "." are dropped. Returns false, and leaves relative empty, for an empty result,
// a leading separator, a ".." part, or a ":" anywhere (drive letters, alternate data streams).
bool SafeRelativePath(const std::string& name, std::string& relative);
