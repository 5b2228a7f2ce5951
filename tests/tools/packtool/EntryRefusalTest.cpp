// The one decision of `packtool extract` over an entry: which reason refuses it, checked in order
// over one pack that holds an entry for each reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/PathParts.h"
#include "pack/uFilePack.h"
#include "tests/TestSupport.h"
#include "tests/pack/CraftedStreams.h"
#include "tools/packtool/EntryRefusal.h"

namespace {

using packtool::RefusalKind;
namespace fs = std::filesystem;

class EntryRefusalTest : public TempFolderTest {};

TEST_F(EntryRefusalTest, EachEntryIsRefusedForItsOwnReasonAndTheRestAccepted) {
  struct Case {
    std::string name;
    std::optional<RefusalKind> refused;  // none: accepted
    std::string detail;                  // a part of the detail, for the reasons that carry one
  };
  const std::vector<Case> cases = {
      {"dir\\a.txt", std::nullopt, ""},
      {"..\\up.txt", RefusalKind::LeavesFolder, ""},
      {"nul.txt", RefusalKind::WindowsName, "device name"},
      {"DIR\\A.TXT", RefusalKind::Duplicate, ""},  // folded like the first, which was accepted
      {"huge.txt", RefusalKind::PastBound, "the directory gives a payload of 536870912 bytes"},
      {"broken.txt", RefusalKind::NotExpanded, ""},
      {"linked\\x.txt", RefusalKind::LinkOnWay, ""},
  };
  {
    TFilePack writer(Path("p.pack"), PackOpen::Write, 0, 0);
    for (const Case& c : cases) {
      TMemoryStream content(std::vector<std::uint8_t>(c.name.begin(), c.name.end()));
      writer.Add(c.name, content, false, false);
    }
    writer.Save();
  }
  crafted::EditDirectory(Path("p.pack"), [&](int i, TFilePackEntry& entry) {
    if (cases[i].name == "huge.txt") {
      entry.compressed = 1;
      entry.payloadSize = 1u << 29;
    }
    if (cases[i].name == "broken.txt") entry.checksum ^= 1;
  });
  fs::create_directories(Path("outside"));
  fs::create_directories(Path("out"));
  fs::create_directory_symlink(Path("outside"), Path("out/linked"));

  TFilePack pack(Path("p.pack"), PackOpen::Read, 0, 0);
  ASSERT_FALSE(pack.OpenFailed);
  ASSERT_EQ(pack.EntryCount(), static_cast<int>(cases.size()));
  const std::string root = WithTrailingBackslash(Path("out"));
  packtool::ExtractionSoFar soFar;
  for (int i = 0; i < pack.EntryCount(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    packtool::AcceptedEntry accepted;
    const auto refusal = packtool::RefuseEntry(pack, i, root, soFar, accepted);
    ASSERT_EQ(refusal.has_value(), c.refused.has_value());
    if (!refusal) {
      EXPECT_EQ(accepted.relative, c.name);
      ASSERT_NE(accepted.payload, nullptr);
      EXPECT_EQ(std::string(accepted.payload->Bytes().begin(), accepted.payload->Bytes().end()), c.name);
      continue;
    }
    EXPECT_EQ(refusal->kind, *c.refused);
    EXPECT_NE(refusal->detail.find(c.detail), std::string::npos) << refusal->detail;
    EXPECT_EQ(accepted.payload, nullptr);
  }
  // Nothing is written by the checks: the link's target and the output folder stay as they were.
  EXPECT_TRUE(fs::is_empty(Path("outside")));
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), {}), 1);
}

}  // namespace
