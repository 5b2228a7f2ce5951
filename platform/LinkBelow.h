// Links and junctions on the way to a path: whatever is written, moved or deleted below a folder
// must not be reached through one, which could lead anywhere on the machine. The installation, its
// undo and `packtool extract` all ask this before they touch a path below their folder.
#pragma once

#include <string>

// The first level of relative below root (root ends with "\") that is a reparse point (a link or
// junction), the named entry included, as root + levels; empty when there is none. Levels that do
// not exist are not looked at further (nothing below them exists either).
std::string FirstLinkBelow(const std::string& root, const std::string& relative);
inline bool NoLinkBelow(const std::string& root, const std::string& relative) {
  return FirstLinkBelow(root, relative).empty();
}
