/*
 * Walks a relative path one level at a time below root and stops at the first reparse point or the
 * first missing level.
 */
#include "platform/LinkBelow.h"

#include "common/PathParts.h"
#include "platform/Platform.h"

std::string FirstLinkBelow(const std::string& root, const std::string& relative) {
  std::string prefix = root;
  for (const std::string& level : PathLevels(relative)) {
    if (level.empty()) continue;
    prefix += level;
    const std::uint32_t a = Platform().Attributes(prefix);
    if (a == attr::Invalid) return std::string();
    if (a & attr::ReparsePoint) return prefix;
    prefix += "\\";
  }
  return std::string();
}
