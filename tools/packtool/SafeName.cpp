#include "tools/packtool/SafeName.h"

#include <vector>

#include "common/uAnsiLowerCase.h"

bool SafeRelativePath(const std::string& name, std::string& relative) {
  relative.clear();
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t len = CharLengthAt(name, i);
    if (len == 1 && name[i] == ':') return false;
    if (len == 1 && (name[i] == '\\' || name[i] == '/')) parts.emplace_back();
    else parts.back().append(name, i, len);
    i += len;
  }
  std::string joined;
  for (const std::string& part : parts) {
    if (part == "..") return false;
    if (part.empty() || part == ".") continue;
    if (!joined.empty()) joined += '\\';
    joined += part;
  }
  if (joined.empty()) return false;
  relative = joined;
  return true;
}
