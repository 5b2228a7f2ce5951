// The switches of an unattended start over arbitrary arguments (the input split at NUL bytes).
// Whatever they are: either one argument is refused and named as given, or every one was read;
// a folder or log path read is never blank, a type read is a small index.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "wizard/Switches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"Installer.exe"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  const TSwitches s = ParseSwitches(args, 1);
  if (!s.refused.empty()) {
    bool given = false;
    for (const std::string& a : args) given = given || a == s.refused;
    FUZZ_CHECK(given);
  }
  FUZZ_CHECK(!s.folder || !s.folder->empty());
  FUZZ_CHECK(!s.logPath || !s.logPath->empty());
  FUZZ_CHECK(!s.type || (*s.type >= 0 && *s.type <= 999999));
  return 0;
}
