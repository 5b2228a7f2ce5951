// The one installation or removal of a product at a time: every run of the installer or the
// uninstaller holds a lock named after the product's KeyName from its start-up to its end.
#pragma once

#include <string>

// The lock's name for a product: fixed text, then the key name with every single-byte "\" (which
// the system's lock names refuse) written as "/"; a Shift-JIS trail byte 0x5C stays.
std::string RunLockName(const std::string& keyName);
