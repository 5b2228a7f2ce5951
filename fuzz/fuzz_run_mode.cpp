// The run-mode decision of installer.exe over any trailer magic, pack start and command line, and
// the relaunch it leads to. Whatever the input: the packager question is asked once at most and
// only of a file without a known magic; each magic leads only to its own modes, a copy's modes
// only after "-remote" and a path; the pack start, the removal of the copy, the handoff and the
// uninstaller's folder are set only in the modes they belong to; the first switch lies within the
// arguments. And a relaunch hands its switches on whole: the copy, started with "-remote", the
// started file's path and the switches' text as written, decides its copy mode and finds the very
// same switches after its own arguments.
//
// Input: a magic selector byte, a byte of answers, 8 bytes of pack start, then the command line
// (a NUL byte stands for a blank), cut as the main form cuts it (SplitCommandLine).
#include <string>
#include <vector>

#include "app/RunMode.h"
#include "common/PathParts.h"
#include "fuzz/FuzzSupport.h"
#include "pack/PackFormat.h"
#include "platform/host/HostPlatform.h"
#include "wizard/Switches.h"

namespace {

bool Same(const std::string& a, const char* b) { return Platform().SameTextLocale(a, b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HostPlatform host;
  SetPlatform(&host);
  InputCursor in(data, size);
  static const std::uint32_t kMagics[] = {packformat::kMagicInstaller, packformat::kMagicInPlace,
                                          packformat::kMagicUninstaller, 0};
  const std::uint8_t selector = in.U8();
  const std::uint8_t answers = in.U8();
  OwnFileFacts file;
  file.magic = kMagics[selector & 3];
  if ((selector & 3) == 3) file.magic = static_cast<std::uint32_t>(selector) << 24 | 0x00482E00u | answers;
  file.packStart = static_cast<std::int64_t>(std::uint64_t{in.U32()} | std::uint64_t{in.U32()} << 32);
  file.size = 4096;
  std::string text;
  for (std::uint8_t b : in.Rest()) text += b == 0 ? ' ' : static_cast<char>(b);
  const TCommandLine line = SplitCommandLine(text);
  std::vector<std::string> args = line.args;
  if (args.empty()) args.emplace_back();
  file.path = args[0].empty() ? "C:\\Media\\Installer.exe" : args[0];

  int asked = 0;
  const RunModeDecision d = DecideRunMode(file, args, [&] {
    ++asked;
    return (answers & 1) != 0;
  });
  const bool known = file.magic == packformat::kMagicInstaller || file.magic == packformat::kMagicInPlace ||
                     file.magic == packformat::kMagicUninstaller;
  FUZZ_CHECK(asked == (known ? 0 : 1));
  const bool remote = args.size() >= 3 && Same(args[1], "-remote");
  const bool copy = d.runMode == RunMode::Installer || d.runMode == RunMode::Uninstaller;
  switch (d.runMode) {
    case RunMode::Installer: FUZZ_CHECK(file.magic == packformat::kMagicInstaller && remote); break;
    case RunMode::Uninstaller: FUZZ_CHECK(file.magic == packformat::kMagicUninstaller && remote); break;
    case RunMode::Relaunch:
      FUZZ_CHECK((file.magic == packformat::kMagicInstaller || file.magic == packformat::kMagicUninstaller) && !remote);
      break;
    case RunMode::InPlaceInstaller: FUZZ_CHECK(file.magic == packformat::kMagicInPlace); break;
    case RunMode::Packager: FUZZ_CHECK(!known && (answers & 1)); break;
    case RunMode::UnpackedInstaller: FUZZ_CHECK(!known && !(answers & 1)); break;
  }
  FUZZ_CHECK(d.packStart == (copy ? file.packStart : file.size));
  const bool keepCopy = d.runMode == RunMode::Installer && args.size() > 3 && Same(args[3], "-noselfkill");
  FUZZ_CHECK(d.removeCopyOnExit == (copy && !keepCopy));
  FUZZ_CHECK(d.handoffProcess == 0 || d.runMode == RunMode::Uninstaller);
  FUZZ_CHECK(d.targetDir.empty() || d.runMode == RunMode::Uninstaller);
  FUZZ_CHECK(d.installerFolder == FolderPart(d.installerPath));
  FUZZ_CHECK(d.firstSwitch <= args.size());
  if (d.runMode != RunMode::Relaunch) return 0;

  // The relaunch: the switches passed on, as the main form builds them, and the copy's decision.
  std::vector<std::string> switches(args.begin() + static_cast<std::ptrdiff_t>(d.firstSwitch), args.end());
  for (const std::string& s : switches) {
    // Bytes that are no Shift-JIS text have no UTF-16 form for the system to hand over, and the
    // copy's own flags given as the first switch are its own: both are outside this check.
    std::u16string wide;
    if (!Platform().ToUtf16(s, wide)) return 0;
  }
  if (!switches.empty() && (Same(switches[0], "-noselfkill") || Same(switches[0], "-handoff"))) return 0;
  std::string passedOn = TextFrom(text, line, d.firstSwitch);
  const bool handoff = file.magic == packformat::kMagicUninstaller && (answers & 2);
  if (handoff) passedOn = "-handoff 4242" + (passedOn.empty() ? "" : " " + passedOn);
  const std::string parameters = "-remote \"C:\\Media\\Installer.exe\"" + (passedOn.empty() ? "" : " " + passedOn);
  std::vector<std::string> copyArgs = {"C:\\Temp\\ist1\\ist1.exe"};
  for (const std::string& a : SplitCommandLine(parameters).args) copyArgs.push_back(a);
  OwnFileFacts copyFile = file;
  copyFile.path = copyArgs[0];
  const RunModeDecision c = DecideRunMode(copyFile, copyArgs, [] { return false; });
  FUZZ_CHECK(c.runMode == (file.magic == packformat::kMagicInstaller ? RunMode::Installer : RunMode::Uninstaller));
  FUZZ_CHECK(c.removeCopyOnExit);
  FUZZ_CHECK(c.handoffProcess == (handoff ? 4242u : 0u));
  FUZZ_CHECK(c.firstSwitch <= copyArgs.size());
  const std::vector<std::string> found(copyArgs.begin() + static_cast<std::ptrdiff_t>(c.firstSwitch), copyArgs.end());
  FUZZ_CHECK(found == switches);
  return 0;
}
