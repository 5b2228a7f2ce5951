// The run-mode decision, the unquoting of the started file's path, the relaunch copy and the
// removal request of a relaunched copy.
#include <gtest/gtest.h>

#include "app/Relaunch.h"
#include "app/RunMode.h"
#include "app/SelfRemoval.h"
#include "common/PathParts.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "tests/TestSupport.h"

namespace {

using Args = std::vector<std::string>;

// Only the magic varies: the running copy is C:\Temp\ist1A.exe, 5000 bytes long, with its
// trailer's pack start at 1234; the decision table checks which of these two numbers each mode
// takes as its pack start.
OwnFileFacts File(std::uint32_t magic) { return {"C:\\Temp\\ist1A.exe", 5000, magic, 1234}; }

// Outer spaces, tabs and line breaks are trimmed, then a leading quote and a trailing quote are
// each dropped if present, so an unmatched quote on either side still yields the bare path and a
// lone quote yields an empty string.
TEST(RunMode, UnquoteArgument) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  \"C:\\x y\\Installer.exe\"  ", "C:\\x y\\Installer.exe"},
      {"   ", ""}, {"\"", ""}, {"", ""}, {"\"C:\\a", "C:\\a"}, {"C:\\a\"", "C:\\a"},
      {"\t\"\"\r\n", ""}, {"plain", "plain"},
  };
  // Streaming the input names the failing case, since EXPECT_EQ in a loop would otherwise report
  // only the values.
  for (const auto& [in, out] : cases) EXPECT_EQ(UnquoteArgument(in), out) << in;
}

class RunModeTest : public TempFolderTest {};

TEST_F(RunModeTest, DecisionTable) {
  struct Case {
    std::uint32_t magic;
    Args args;
    bool packagerAnswer;
    RunMode mode;
    bool removeCopy;
  };
  const std::string started = "\"D:\\Setup\\Installer.exe\"";
  // With a known magic the copy is recognised only by a second argument equal to -remote in any
  // letter case ("-remotex" fails) followed by a third argument; a fourth argument other than
  // -NOSELFKILL leaves the copy's removal on.
  const Case cases[] = {
      {packformat::kMagicInstaller, {"x"}, false, RunMode::Relaunch, false},
      {packformat::kMagicInstaller, {"x", "-remote"}, false, RunMode::Relaunch, false},
      {packformat::kMagicInstaller, {"x", "-remotex", started}, false, RunMode::Relaunch, false},
      {packformat::kMagicInstaller, {"x", "-Remote", started}, false, RunMode::Installer, true},
      {packformat::kMagicInstaller, {"x", "-remote", started, "-NOSELFKILL"}, false, RunMode::Installer, false},
      {packformat::kMagicInstaller, {"x", "-remote", started, "-other"}, false, RunMode::Installer, true},
      {packformat::kMagicInPlace, {"x", "-remote", started}, false, RunMode::InPlaceInstaller, false},
      {packformat::kMagicUninstaller, {"x"}, false, RunMode::Relaunch, false},
      {packformat::kMagicUninstaller, {"x", "-remote", "C:\\App\\UnInstall.exe", "-noselfkill"}, false,
       RunMode::Uninstaller, true},
      {0x12345678, {"x", "-remote", started}, true, RunMode::Packager, false},
      {0x12345678, {"x"}, false, RunMode::UnpackedInstaller, false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // The lambda stands for the packager question; counting its calls shows when DecideRunMode
    // asks it.
    const RunModeDecision d = DecideRunMode(File(c.magic), c.args, [&] {
      ++asked;
      return c.packagerAnswer;
    });
    const std::string what = std::to_string(c.magic) + " with " + std::to_string(c.args.size()) + " args";
    EXPECT_EQ(d.runMode, c.mode) << what;
    EXPECT_EQ(d.removeCopyOnExit, c.removeCopy) << what;
    // The question is asked exactly once for an unknown magic and never for a known one, whatever
    // the arguments.
    EXPECT_EQ(asked, IsKnownMagic(c.magic) ? 0 : 1) << what;
    const bool packed = c.mode == RunMode::Installer || c.mode == RunMode::Uninstaller;
    // Only the two modes that run from a pack take the trailer's 1234; every other mode gets 5000,
    // the file's size, so InPlaceInstaller, for example, expects 5000.
    EXPECT_EQ(d.packStart, packed ? 1234 : 5000) << what;
  }
}

TEST_F(RunModeTest, PathsOfEachMode) {
  // A null question is enough here because a known magic never calls it.
  const RunModeDecision copy =
      DecideRunMode(File(packformat::kMagicInstaller), {"x", "-remote", "  \"D:\\Set up\\Installer.exe\" "}, nullptr);
  EXPECT_EQ(copy.installerPath, "D:\\Set up\\Installer.exe");
  EXPECT_EQ(copy.installerFolder, "D:\\Set up\\");
  EXPECT_EQ(copy.targetDir, "");

  const RunModeDecision uninstaller =
      DecideRunMode(File(packformat::kMagicUninstaller), {"x", "-remote", "C:\\App\\UnInstall.exe"}, nullptr);
  // For the uninstaller the target folder comes from the started UnInstall.exe, while the
  // installer path and folder keep describing the running copy.
  EXPECT_EQ(uninstaller.targetDir, "C:\\App\\");
  EXPECT_EQ(uninstaller.installerPath, "C:\\Temp\\ist1A.exe");  // stays the running copy's
  EXPECT_EQ(uninstaller.installerFolder, "C:\\Temp\\");

  // Magic 0 is unknown and the answer is no, so the run is an unpacked installer whose folder
  // still comes from the copy's own path.
  const RunModeDecision bare = DecideRunMode(File(0), {"x"}, [] { return false; });
  EXPECT_EQ(bare.installerFolder, "C:\\Temp\\");
}

class RelaunchTest : public SandboxTest {
 protected:
  // The started file as the first process holds it.
  std::unique_ptr<TStream> Held(const std::string& path) {
    // DenyWrite mirrors the first process holding its own file, so the copy must still be readable
    // under that share mode.
    return Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  }
};

TEST_F(RelaunchTest, CopiesTheStartedFileAndStartsTheCopyWithItsPath) {
  const std::vector<std::uint8_t> image = {'M', 'Z', 1, 2, 3, 0x56, 0x2E, 0x48, 0xFE};
  WriteFile("D/Setup/Installer.exe", image);
  std::filesystem::create_directories(root_ / "C" / "Temp");
  platform_.SetTempFolder("C:\\Temp\\");

  const std::string copy = RelaunchFromTempCopy("D:\\Setup\\Installer.exe", *Held("D:\\Setup\\Installer.exe"));
  ASSERT_FALSE(copy.empty());
  // In a private folder of its own in the temporary folder: C:\Temp\ist<hex>\ist<hex>.exe.
  ASSERT_EQ(platform_.PrivateFolders().size(), 1u);
  const std::string folder = platform_.PrivateFolders()[0];
  EXPECT_EQ(folder.rfind("C:\\Temp\\ist", 0), 0u);
  // For a folder such as "C:\Temp\ist1A\" (14 characters), substr(8, 5) drops "C:\Temp\" and the
  // last backslash, giving "ist1A", so the copy is C:\Temp\ist1A\ist1A.exe.
  EXPECT_EQ(copy, folder + folder.substr(8, folder.size() - 9) + ".exe");
  EXPECT_EQ(ReadFile("C/Temp/" + folder.substr(8, folder.size() - 9) + "/" + NamePart(copy)), image);
  ASSERT_EQ(platform_.ShellOpens().size(), 1u);
  EXPECT_EQ(platform_.ShellOpens()[0].file, copy);
  // The parameters carry the quoted started path after -remote, which is the form DecideRunMode
  // unquotes on the copy's side.
  EXPECT_EQ(platform_.ShellOpens()[0].parameters, "-remote \"D:\\Setup\\Installer.exe\"");
  EXPECT_EQ(platform_.ShellOpens()[0].folder, folder);
}

TEST_F(RelaunchTest, NothingIsStartedWhenTheCopyCannotBeMadeWhole) {
  WriteFile("D/Setup/Installer.exe", std::string("MZ-and-more"));
  platform_.SetTempFolder("C:\\Temp\\");
  // A 4-byte limit is below the 11-byte file, so the copy is cut short and must count as a
  // failure.
  platform_.Switches().writeLimits["C:\\Temp\\"] = 4;  // the disk fills during the copy
  EXPECT_EQ(RelaunchFromTempCopy("D:\\Setup\\Installer.exe", *Held("D:\\Setup\\Installer.exe")), "");
  platform_.Switches().writeLimits.clear();
  platform_.SetTempFolder("\\\\Server\\Temp\\");  // no private folder can be made there
  EXPECT_EQ(RelaunchFromTempCopy("D:\\Setup\\Installer.exe", *Held("D:\\Setup\\Installer.exe")), "");
  // Neither failed attempt may start a process.
  EXPECT_TRUE(platform_.ShellOpens().empty());
}

TEST_F(RelaunchTest, SelfRemovalSchedulesTheCopyAndOnlyTheRelaunchFolder) {
  const struct {
    const char* executable;
    std::vector<std::string> scheduled;  // in order: the file, then its folder
  } cases[] = {
      {"C:\\Temp\\ist1A\\Installer.exe", {"C:\\Temp\\ist1A\\Installer.exe", "C:\\Temp\\ist1A"}},
      // Not the relaunch's own folder: directly in the temporary folder, or elsewhere.
      {"C:\\Temp\\ist1A.exe", {"C:\\Temp\\ist1A.exe"}},
      {"D:\\ist2\\Installer.exe", {"D:\\ist2\\Installer.exe"}},
  };
  platform_.SetTempFolder("C:\\Temp\\");
  for (const auto& c : cases) {
    // Delayed deletes pile up across cases, so only the entries added by this call are compared.
    const std::size_t before = platform_.DelayedDeletes().size();
    platform_.SetExecutablePath(c.executable);
    // The folder is scheduled after the file, and only when the executable sits in a direct
    // subfolder of the temporary folder.
    ScheduleSelfRemoval();
    const std::vector<std::string>& all = platform_.DelayedDeletes();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.scheduled)
        << c.executable;
  }
}

}  // namespace
