/*
 * Splits arguments in one pass into option values, flags and positional words, throwing UsageError
 * for a value option at the end or an unknown dash option; Required then returns a value or
 * throws.
 */
#include "tools/packtool/Arguments.h"

namespace packtool {

Arguments::Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool taken = false;
    for (const std::string& v : valueOptions) {
      if (a == v) {
        if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
        values[v] = args[++i];
        taken = true;
      }
    }
    for (const std::string& f : flagOptions) {
      if (a == f) flags[f] = taken = true;
    }
    if (taken) continue;
    // A lone "-" and anything not starting with a dash are kept as positional arguments.
    if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option " + a};
    positional.push_back(a);
  }
}

const std::string& Arguments::Required(const std::string& option) const {
  auto it = values.find(option);
  if (it == values.end()) throw UsageError{"missing " + option};
  return it->second;
}

}  // namespace packtool
