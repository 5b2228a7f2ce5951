/*
 * Dispatches one packtool command. The first argument picks the command, and the rest are parsed
 * into options and positional arguments for it. A UsageError becomes exit code 2 with the usage
 * text, and any other exception becomes exit code 1 with its message. Everything is written to
 * err, with paths shown as the terminal takes them.
 */
#include "tools/packtool/Packtool.h"

#include <ostream>

#include "tools/packtool/Arguments.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

// Printed after the message of every usage error.
const char kUsage[] =
    "usage:\n"
    "  packtool build --program FILE --data DIR -o OUT [--no-compress] [--no-code] [--media DIR] [--force]\n"
    "  packtool lint --data DIR [--media DIR] [--single-file]\n"
    "  packtool manifest FILE --data DIR --url URL [--version V] [--id ID] [--license L] [--description D] [-o DIR]\n"
    "  packtool info FILE\n"
    "  packtool list FILE\n"
    "  packtool verify FILE\n"
    "  packtool extract FILE -o DIR\n"
    "  packtool compress IN OUT\n"
    "  packtool expand IN OUT\n";

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) throw UsageError{"no command"};
  const std::string& command = args[0];
  // The command word is dropped; each command sees only its own arguments.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "build") {
    // The first list holds the options that take a value and the second holds the flags, as the
    // usage text shows them.
    return BuildCommand(
        Arguments(rest, {"--program", "--data", "-o", "--media"}, {"--no-compress", "--no-code", "--force", "--single-file"}), out, err);
  }
  if (command == "manifest") {
    return ManifestCommand(
        Arguments(rest, {"--data", "--url", "--version", "--id", "--license", "--description", "-o"}, {}), out, err);
  }
  if (command == "lint") return LintCommand(Arguments(rest, {"--data", "--media"}, {"--single-file"}), out, err);
  if (command == "extract") {
    // Extract is parsed before the commands that take no options, because it needs -o.
    Arguments a(rest, {"-o"}, {});
    if (a.positional.size() != 1) throw UsageError{"extract takes one FILE"};
    return ExtractCommand(a.positional[0], a.Required("-o"), out, err);
  }
  // Info, list, verify, compress and expand are parsed with no options at all.
  Arguments a(rest, {}, {});
  if (command == "info" || command == "list" || command == "verify") {
    if (a.positional.size() != 1) throw UsageError{command + " takes one FILE"};
    if (command == "info") return InfoCommand(a.positional[0], out, err);
    if (command == "list") return ListCommand(a.positional[0], out, err);
    return VerifyCommand(a.positional[0], out, err);
  }
  if (command == "compress" || command == "expand") {
    if (a.positional.size() != 2) throw UsageError{command + " takes IN and OUT"};
    // The same function does both directions; the flag is true only for expand.
    return TransformCommand(a.positional[0], a.positional[1], command == "expand", err);
  }
  // An unknown command word is a usage error, so it ends with exit code 2 and the usage text.
  throw UsageError{"unknown command " + command};
}

}  // namespace

}  // namespace packtool

int RunPacktool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    return packtool::Dispatch(args, out, err);
  } catch (const packtool::UsageError& e) {
    // The message is converted for the terminal and followed by the whole usage text.
    err << "packtool: " << packtool::Shown(e.message) << "\n" << packtool::kUsage;
    return 2;
  } catch (const std::exception& e) {
    // File errors name a path; no other backslash is in them.
    err << "packtool: " << packtool::ShownPath(e.what()) << "\n";
    // Any other failure, such as an unreadable file, is exit code 1.
    return 1;
  }
}
