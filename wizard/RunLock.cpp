/*
 * Builds the product's run-lock name by copying the key name one Shift-JIS character at a time and
 * turning each single-byte backslash into a slash.
 */
#include "wizard/RunLock.h"

#include "common/uAnsiLowerCase.h"

std::string RunLockName(const std::string& keyName) {
  std::string name = "InstallerKit.Run.";
  for (std::size_t i = 0; i < keyName.size();) {
    const std::size_t len = CharLengthAt(keyName, i);
    if (len == 1 && keyName[i] == '\\') name += '/';
    else name.append(keyName, i, len);
    i += len;
  }
  return name;
}
