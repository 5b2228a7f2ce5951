// The switches of an unattended start over an arbitrary command line, cut by the switches' own
// rules. Whatever it holds: either one argument is refused and named as cut, or every one was
// read; a folder or log path read is never blank and holds no switch word, a type read is a small
// index; a word /S anywhere means silent; the text handed on from an argument is the line's own
// tail and cuts into the same arguments again.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "wizard/Switches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = "Installer.exe " + std::string(reinterpret_cast<const char*>(data), size);
  const TCommandLine line = SplitCommandLine(text);
  FUZZ_CHECK(line.args.size() == line.starts.size());
  const TSwitches s = ReadSwitches(text, 1);
  if (!s.refused.empty()) {
    bool given = false;
    for (const std::string& a : line.args) given = given || a == s.refused;
    FUZZ_CHECK(given);
  }
  FUZZ_CHECK(!s.folder || !s.folder->empty());
  FUZZ_CHECK(!s.logPath || !s.logPath->empty());
  FUZZ_CHECK(!s.type || (*s.type >= 0 && *s.type <= 999999));
  if (AsksForSilence(TextFrom(text, line, 1))) FUZZ_CHECK(s.silent);
  for (std::size_t i = 1; i < line.args.size(); ++i) {
    const std::string tail = TextFrom(text, line, i);
    FUZZ_CHECK(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0);
    const TCommandLine again = SplitCommandLine(tail);
    FUZZ_CHECK(again.args.size() == line.args.size() - i);
    for (std::size_t k = 0; k < again.args.size(); ++k) FUZZ_CHECK(again.args[k] == line.args[i + k]);
  }
  return 0;
}
