/*
 * Reads the trailer at the end of the running executable into OwnFileFacts, then turns those facts
 * and the command line into a RunModeDecision. ReadOwnFileFacts must run first: DecideRunMode
 * switches on the trailer's magic. A "-remote <path>" start is taken as the copy itself, any other
 * start of an installer or uninstaller is a relaunch, and only an unknown magic leads to the
 * packager question.
 */
#include "app/RunMode.h"

#include "common/PathParts.h"
#include "common/TextConvert.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "platform/Platform.h"

namespace {

// An index past the end gives false, so callers can test args[3] or later without checking the
// size first.
bool IsSwitch(const std::vector<std::string>& args, std::size_t i, const char* word) {
  return args.size() > i && Platform().SameTextLocale(args[i], word);
}

// "-remote" with the started file's path after it.
bool IsRemoteStart(const std::vector<std::string>& args) { return args.size() >= 3 && IsSwitch(args, 1, "-remote"); }

}  // namespace

// Only one quote is dropped at each end, so `  "C:\a b\x.exe" ` becomes `C:\a b\x.exe` and quotes
// inside stay.
std::string UnquoteArgument(const std::string& text) {
  std::string s = TrimControls(text);
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

RunModeDecision DecideRunMode(const OwnFileFacts& file, const std::vector<std::string>& args,
                              const std::function<bool()>& askPackager) {
  // These defaults describe the started file itself; only a "-remote" copy replaces the pack start
  // and paths with its trailer and its path argument.
  RunModeDecision d;
  d.packStart = file.size;
  d.installerPath = file.path;
  d.installerFolder = FolderPart(file.path);

  switch (file.magic) {
    case packformat::kMagicInstaller:
      d.runMode = RunMode::Relaunch;
      if (IsRemoteStart(args)) {
        d.runMode = RunMode::Installer;
        d.removeCopyOnExit = !IsSwitch(args, 3, "-noselfkill");
        // For {exe, "-remote", path} the copy removes itself and switches start at 3; with
        // "-noselfkill" at 3 it stays and switches start at 4.
        d.firstSwitch = d.removeCopyOnExit ? 3 : 4;
        d.installerPath = UnquoteArgument(args[2]);
        d.installerFolder = FolderPart(d.installerPath);
        d.packStart = file.packStart;
      }
      break;
    case packformat::kMagicInPlace:
      d.runMode = RunMode::InPlaceInstaller;
      break;
    case packformat::kMagicUninstaller:
      d.runMode = RunMode::Relaunch;
      if (IsRemoteStart(args)) {
        d.runMode = RunMode::Uninstaller;
        d.removeCopyOnExit = true;
        // The uninstaller copy always removes itself; "-noselfkill" is only skipped over here.
        d.firstSwitch = IsSwitch(args, 3, "-noselfkill") ? 4 : 3;
        // "-handoff" counts only when an id follows it. For example, {exe, "-remote", p,
        // "-handoff", "1234"} gives handoffProcess 1234 and firstSwitch 5.
        if (IsSwitch(args, d.firstSwitch, "-handoff") && args.size() > d.firstSwitch + 1) {
          d.handoffProcess = static_cast<std::uint32_t>(StrToInt64Def(args[d.firstSwitch + 1], 0));
          d.firstSwitch += 2;
        }
        d.packStart = file.packStart;
        d.targetDir = FolderPart(UnquoteArgument(args[2]));
      }
      break;
    default:
      // With no callback or a No answer, the default mode stays and switches start at 1. The
      // packager's firstSwitch of args.size() leaves it no switches.
      if (askPackager && askPackager()) {
        d.runMode = RunMode::Packager;
        d.firstSwitch = args.size();
      }
      break;
  }
  return d;
}

OwnFileFacts ReadOwnFileFacts(const std::string& path) {
  auto file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  return ReadOwnFileFacts(path, *file);
}

OwnFileFacts ReadOwnFileFacts(const std::string& path, TStream& file) {
  OwnFileFacts facts;
  facts.path = path;
  facts.size = file.Size();
  ExeTrailer trailer;
  // Without a readable trailer, magic stays 0 and size stays the stream size, which leads to the
  // default branch of DecideRunMode.
  if (ReadExeTrailer(file, trailer)) {
    facts.magic = trailer.magic;
    facts.packStart = trailer.packStart;
    facts.size = trailer.End();  // a signed file's padding and certificate table are not the program's
  }
  return facts;
}
