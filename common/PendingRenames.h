// The system's list of file operations for its next start (the registry value
// PendingFileRenameOperations, a REG_MULTI_SZ): pairs of a source and a target, each a
// zero-terminated UTF-16 text, the target empty for a deletion, the list ended by one more zero.
// Taking back an operation this program recorded means rewriting that list without its pair.
#pragma once

#include <string>

// The list without the first pair whose source is `source` (ASCII letters compared ignoring case,
// as the system writes the path it was given). `removed` tells whether a pair was found. A list
// cut short (no final zero, a source without its target) is read as far as it goes and written
// back whole; the rest of the list is kept as it was.
std::u16string WithoutPendingOperation(const std::u16string& list, const std::u16string& source, bool& removed);
