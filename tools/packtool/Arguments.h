// The command line of packtool: options of the form --name VALUE / -o VALUE, plain flags, and the
// positional arguments; a mistake in it is a usage error (exit code 2, with the usage text).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace packtool {

struct UsageError {
  std::string message;
};

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;

  // Throws UsageError for an option it does not know or one that lacks its value.
  Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
            const std::vector<std::string>& flagOptions);
  // The value of an option the command cannot do without; throws UsageError when it was not given.
  const std::string& Required(const std::string& option) const;
};

}  // namespace packtool
