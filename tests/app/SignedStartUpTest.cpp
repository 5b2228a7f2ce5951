// Start-up of an installer that the vendor signed after building it: the copy finds its trailer
// before the certificate table and opens its pack there; a signed bare program is still a bare
// program.
#include <gtest/gtest.h>

#include "app/RunMode.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "packager/ReleaseBuilder.h"
#include "tests/PeWriter.h"
#include "tests/app/MainFormTestSupport.h"

namespace {

constexpr std::size_t kProgramSize = 4096;

class SignedStartUpTest : public MainFormTest {
 protected:
  // The packager's program, itself signed, and Installer.exe built from it and signed with padding.
  std::vector<std::uint8_t> SignedInstaller(int padding) {
    std::vector<std::uint8_t> program = testpe::Program(kProgramSize);
    testpe::Sign(program, 6, 300);
    WriteFile("C/Setup/MakeInstaller.exe", program);
    ReleaseBuild build;
    build.programPath = "C:\\Setup\\MakeInstaller.exe";
    build.root = "C:\\Setup\\";
    build.outputPath = "C:\\Setup\\Installer.exe";
    BuildInstaller(build, [](const std::string&) {});
    std::vector<std::uint8_t> installer = ReadWholeFile("C:\\Setup\\Installer.exe");
    testpe::Sign(installer, padding, 1500);
    return installer;
  }
};

TEST_F(SignedStartUpTest, OwnFileFactsEndAtTheTrailer) {
  WriteSettings(kStandardSettings);
  for (int padding : {0, 5}) {
    const std::vector<std::uint8_t> installer = SignedInstaller(padding);
    WriteFile("C/Setup/Signed.exe", installer);
    const OwnFileFacts facts = ReadOwnFileFacts("C:\\Setup\\Signed.exe");
    EXPECT_EQ(facts.magic, packformat::kMagicInstaller) << padding;
    // The packager cut the program's own certificate table (its padding stays).
    EXPECT_EQ(facts.packStart, static_cast<std::int64_t>(kProgramSize + 6)) << padding;
    EXPECT_EQ(facts.size, static_cast<std::int64_t>(installer.size() - 1500 - padding)) << padding;
  }
  // A signed program without a trailer: no known magic, and all of its bytes are the program.
  const OwnFileFacts bare = ReadOwnFileFacts("C:\\Setup\\MakeInstaller.exe");
  EXPECT_FALSE(IsKnownMagic(bare.magic));
  EXPECT_EQ(bare.size, static_cast<std::int64_t>(kProgramSize + 6 + 300));
}

TEST_F(SignedStartUpTest, SignedInstallerCopyRunsFromItsPack) {
  WriteSettings(kStandardSettings);
  const std::vector<std::uint8_t> installer = SignedInstaller(3);
  WriteFile("C/Temp/ist1.exe", installer);
  platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
  platform_.SetCommandLineArguments({"C:\\Temp\\ist1.exe", "-remote", "D:\\Installer.exe", "-noselfkill"});
  TProgramRun& f = Start();
  EXPECT_EQ(f.State().Mode, RunMode::Installer);
  ASSERT_TRUE(f.Context.Services.OwnPack);
  EXPECT_FALSE(f.Context.Services.OwnPack->OpenFailed);
  EXPECT_EQ(f.Context.Services.OwnPack->RegionEnd(), static_cast<std::int64_t>(installer.size() - 1500 - 3 - 12));
  EXPECT_EQ(Application().Title(), "Sample Setup");
  Finish();
}

}  // namespace
