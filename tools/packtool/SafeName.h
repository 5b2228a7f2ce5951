// Turning a pack entry name into a path below an output folder, refusing names that would leave
// it.
#pragma once

#include <string>

// Splits name at "\" and "/" (on Shift-JIS character boundaries) and joins the parts with "\".
// Empty parts and "." are dropped. Returns false, and leaves relative empty, for an empty result,
// a leading separator, a ".." part, or a ":" anywhere (drive letters, alternate data streams).
bool SafeRelativePath(const std::string& name, std::string& relative);

// Why Windows would not take name (a relative path that SafeRelativePath accepted) as a file below
// the output folder, judged on its UTF-16 form as Windows converts it from code page 932; empty
// when it would. A name whose bytes are not valid code page 932 is refused (a lead byte can hide a
// ":" from a byte scan). Each level is checked for device names (CON, NUL, COM1, LPT1, ... also
// with an extension, as in nul.txt), reserved characters (< > : " / \ | ? * and control
// characters) and a trailing dot or blank.
std::string WindowsNameProblem(const std::string& relative);

// The UTF-16 form of a relative name with its letters folded, for telling duplicates apart as
// Windows does (ignoring case); empty when the name does not convert.
std::u16string FoldedWideName(const std::string& relative);
