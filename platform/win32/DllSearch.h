// Restricting where the process loads DLLs from.
#pragma once

// Limits the DLL search path to System32 before anything else can load a library: the program
// runs from download folders and from the temporary folder, where a planted DLL must not be
// picked up. SetDefaultDllDirectories is missing before Windows 8 without update KB2533623; it
// is resolved at run time, and SetDllDirectoryW(L"") (which at least drops the current folder)
// serves where it is missing.
void RestrictDllSearchToSystem32();
