// Parts of a Windows path, scanned on Shift-JIS character boundaries (a trail byte 0x5C is never
// taken for a backslash).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Up to and including the last "\" or ":"; empty when there is neither.
std::string FolderPart(const std::string& path);
// Up to and including the last "\" only; empty when there is none.
std::string FolderPartAtBackslash(const std::string& path);
// What follows the folder part (after the last "\" or ":").
std::string NamePart(const std::string& path);
// "C:" when the second character is ":"; "\\server\share" for a path of the form
// \\server\share\...; otherwise empty.
std::string DrivePart(const std::string& path);
// The path with one trailing backslash added unless it is empty or already ends with one.
std::string WithTrailingBackslash(const std::string& path);
// True when the path's last character is a backslash (a trail byte 0x5C does not count).
bool EndsWithBackslash(const std::string& path);
// The path cut at every backslash, on character boundaries only: brackets and quotes, which may
// stand in folder names, never keep a level from being split. A trailing backslash gives an empty
// last level; an empty path gives no level at all.
std::vector<std::string> PathLevels(const std::string& path);
// The path without its last character when that is a "\" (a trail byte 0x5C is not one).
std::string WithoutTrailingBackslash(const std::string& path);
// True when a relative path from a settings file, a pack or a record stays inside the folder it is
// appended to: not rooted ("\" or "/" first), no drive or stream (":" anywhere, also right after a
// lead byte, which never takes it as its trail byte), and no level that climbs out (".." — and any level of dots and blanks with two dots or
// more, which Windows trims to "..") when levels are cut at "\" and "/". An empty path stays inside.
bool StaysInsideFolder(const std::string& relativePath);
// The same rule for the UTF-16 form the system converts a path to before it acts on it: not rooted,
// no ":", and no level of dots and blanks with two dots or more, levels cut at "\\" and "/".
bool StaysInsideFolder(std::u16string_view relativePath);
// The offset of the first character of one name level that Windows does not allow in a name
// ("\", "/", ":", "*", "?", the double quote, "<", ">", "|" and the control characters 0x00-0x1F),
// scanned on character boundaries (a trail byte 0x5C or 0x7C is part of its character; a byte
// below 0x40 is never a trail byte, so it counts as a character of its own after a lead byte too);
// std::string::npos when there is none.
std::size_t ForbiddenNameCharAt(const std::string& level);
