// The running program's own file cannot be swapped under it: it is held from start-up, its pack
// and the image of UnInstall.exe are read through that handle only, the relaunch copy goes into a
// new private folder (never into a folder or file someone prepared), and both go at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/OwnImage.h"
#include "app/Relaunch.h"
#include "app/SelfRemoval.h"
#include "common/PathParts.h"
#include "engine/UninstallerPlacement.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "settings/MessageTable.h"
#include "tests/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class OwnImageTest : public SandboxTest {
 protected:
  // C:\Temp\ist5\ist5.exe: a program image of 40 bytes with a pack holding one entry.
  void MakeCopy(const std::string& path) {
    platform_.CreateFolders(FolderPart(path));
    {
      auto out = Platform().OpenFile(path, FileMode::Create, FileShare::Exclusive);
      out->Write(kImage.data(), kImage.size());
    }
    {
      TFilePack pack(path, PackOpen::Write, static_cast<std::int64_t>(kImage.size()), 0);
      TMemoryStream entry(Bytes{'s', 'e', 't'});
      pack.Add("Data\\Share\\MessageData.dat", entry, true, true);
      pack.Save();
    }
    auto out = Platform().OpenFile(path, FileMode::OpenReadWrite, FileShare::DenyWrite);
    AppendExeTrailer(*out, {static_cast<std::int64_t>(kImage.size()), packformat::kMagicUninstaller});
    platform_.SetExecutablePath(path);
  }
  const Bytes kImage = Bytes(40, 0x4D);
};

TEST_F(OwnImageTest, TheHeldFileCannotBeSwappedAndIsReadOnlyThroughTheHandle) {
  const std::string path = "C:\\Temp\\ist5\\ist5.exe";
  MakeCopy(path);
  const std::unique_ptr<TOwnImage> image = TOwnImage::Open();
  const OwnFileFacts facts = image->Facts();
  EXPECT_EQ(facts.magic, packformat::kMagicUninstaller);
  EXPECT_EQ(facts.packStart, 40);

  // What the same user would do to put another file in its place.
  EXPECT_FALSE(Platform().RenameFile(path, "C:\\Temp\\ist5\\moved.exe"));
  EXPECT_FALSE(Platform().RemoveFile(path));
  EXPECT_THROW(Platform().OpenFile(path, FileMode::OpenReadWrite, FileShare::DenyNone), EFileError);
  EXPECT_THROW(Platform().OpenFile(path, FileMode::Create, FileShare::DenyNone), EFileError);

  // The pack reads through the held stream, also after the file's name no longer leads to it.
  TFilePack pack(image->Stream(), facts.packStart, facts.size - 12);
  ASSERT_FALSE(pack.OpenFailed);
  EXPECT_EQ(pack.GetEntryByName("data\\share\\messagedata.dat")->Bytes(), (Bytes{'s', 'e', 't'}));
  platform_.SetExecutablePath("C:\\Temp\\elsewhere.exe");
  EXPECT_EQ(pack.GetEntryByName("data\\share\\messagedata.dat")->Bytes(), (Bytes{'s', 'e', 't'}));

  // UnInstall.exe is cut from the held image, whatever its recorded name now leads to.
  TMessageTable messages;
  TFinishContext context{messages, "C:\\App\\", nullptr};
  platform_.CreateFolders("C:\\App");
  TUninstallerSource source{"C:\\Temp\\not-there.exe", facts.packStart, nullptr, image->Stream()};
  ASSERT_TRUE(PlaceUninstaller(context, source, {"file,a.txt,0"}).placed);
  const Bytes placed = ReadWholeFile("C:\\App\\UnInstall.exe");
  EXPECT_TRUE(std::equal(kImage.begin(), kImage.end(), placed.begin()));
}

TEST_F(OwnImageTest, TheRelaunchCopyGoesIntoANewPrivateFolderWithoutAPause) {
  MakeCopy("D:\\Setup\\Installer.exe");
  const std::unique_ptr<TOwnImage> image = TOwnImage::Open();
  // Someone prepared the names the relaunch would use first: a folder holding a program, and a
  // file of a folder's name.
  platform_.SetTempFolder("C:\\Temp\\");
  MakeCopy("C:\\Temp\\ist1\\ist1.exe");
  platform_.CreateFolders("C:\\Temp");
  { Platform().OpenFile("C:\\Temp\\ist2", FileMode::Create, FileShare::Exclusive); }
  const Bytes planted = ReadWholeFile("C:\\Temp\\ist1\\ist1.exe");
  const std::uint32_t ticks = platform_.TickCount();

  const std::string copy = RelaunchFromTempCopy("D:\\Setup\\Installer.exe", *image->Stream());
  ASSERT_EQ(platform_.PrivateFolders().size(), 1u);
  EXPECT_EQ(platform_.PrivateFolders()[0], "C:\\Temp\\ist3\\");
  EXPECT_EQ(copy, "C:\\Temp\\ist3\\ist3.exe");
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile("D:\\Setup\\Installer.exe"));
  EXPECT_EQ(ReadWholeFile("C:\\Temp\\ist1\\ist1.exe"), planted);
  EXPECT_EQ(platform_.TickCount(), ticks);  // no sleep between writing, locking and starting
  EXPECT_EQ(std::filesystem::status(HostPath("C:\\Temp\\ist3")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// Until the copy has started, nothing inside the private folder is open by the copy itself, so the
// folder is held: a rename attempted meanwhile (here, as the started program's first act) fails,
// and the same rename works once the relaunch is over. Each way of starting the copy holds it.
TEST_F(OwnImageTest, ThePrivateFolderCannotBeRenamedUntilTheCopyHasStarted) {
  MakeCopy("D:\\Setup\\Installer.exe");
  const std::unique_ptr<TOwnImage> image = TOwnImage::Open();
  platform_.SetTempFolder("C:\\Temp\\");
  const std::unique_ptr<INamedSignal> handoff = Platform().CreateNamedSignal("handoff");
  enum class Start { Shown, Waited, WaitedWithHandoff };
  for (const Start start : {Start::Shown, Start::Waited, Start::WaitedWithHandoff}) {
    SCOPED_TRACE(static_cast<int>(start));
    std::optional<bool> renamedWhileStarting;
    platform_.startedRun = [&] {
      const std::string folder = WithoutTrailingBackslash(platform_.PrivateFolders().back());
      renamedWhileStarting = Platform().RenameFile(folder, folder + "-moved");
    };
    TRelaunchWait wait;
    if (start == Start::WaitedWithHandoff) wait.handoff = handoff.get();
    const std::string copy =
        RelaunchFromTempCopy("D:\\Setup\\Installer.exe", *image->Stream(), "", start == Start::Shown ? nullptr : &wait);
    platform_.startedRun = nullptr;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(renamedWhileStarting, std::optional<bool>(false));
    const std::string folder = WithoutTrailingBackslash(FolderPart(copy));
    EXPECT_TRUE(Platform().RenameFile(folder, folder + "-moved"));
  }
}

TEST_F(OwnImageTest, TheRemovalAtTheNextStartCoversTheCopyAndItsPrivateFolder) {
  platform_.SetTempFolder("C:\\Temp\\");
  struct Case {
    std::string executable;
    std::vector<std::string> scheduled;
  };
  const std::vector<Case> cases = {
      {"C:\\Temp\\ist3\\ist3.exe", {"C:\\Temp\\ist3\\ist3.exe", "C:\\Temp\\ist3"}},
      {"C:\\Temp\\ist1A.exe", {"C:\\Temp\\ist1A.exe"}},  // no folder of its own
      {"C:\\Temp\\Other\\ist3.exe", {"C:\\Temp\\Other\\ist3.exe"}},
      {"D:\\ist3\\ist3.exe", {"D:\\ist3\\ist3.exe"}},  // not in the temporary folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    platform_.SetExecutablePath(c.executable);
    const std::size_t before = platform_.DelayedDeletes().size();
    ScheduleSelfRemoval();
    EXPECT_EQ(std::vector<std::string>(platform_.DelayedDeletes().begin() + static_cast<long>(before),
                                       platform_.DelayedDeletes().end()),
              c.scheduled);
  }
}

}  // namespace
