// Keeping the right medium in the drive: the medium check before the wizard moves, and the disk
// request of the engine while files are copied.
#include <vector>

#include "wizard/MediumPrompts.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "wizard/Prompts.h"

namespace {

// An empty prompt text would count as Yes without a window and the check would repeat without
// end; these built-in texts take its place so that the user can always answer.
// "インストールメディアが見つかりません。%%%n%%%drive にメディアを挿入してください。"
const char kMediumMissingText[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x83\x81\x83\x66\x83\x42\x83\x41\x82\xaa\x8c\xa9\x82\xc2"
    "\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"
    "%%%n%%%drive "
    "\x82\xc9\x83\x81\x83\x66\x83\x42\x83\x41\x82\xf0\x91\x7d\x93\xfc\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3"
    "\x82\xa2\x81\x42";
// "%%%drive に %%%cdname を挿入してください。"
const char kInsertDiskText[] =
    "%%%drive \x82\xc9 %%%cdname \x82\xf0\x91\x7d\x93\xfc\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";

std::string OrBuiltIn(const std::string& text, const char* builtIn) { return text.empty() ? builtIn : text; }

}  // namespace

bool IsMediumPresent(PageContext& ctx) {
  // A single-file release holds every disk, and the run holds the started file open.
  if (ctx.Services.Product) return true;
  TCriticalErrorsOff quiet;  // an empty drive answers "missing" instead of raising a system box
  const std::string checkFile = ctx.Setting(key::CDCheckFile);
  if (!checkFile.empty()) return Platform().FileExists(FolderPart(ctx.State.InstallerPath) + checkFile);
  return Platform().FileExists(ctx.State.InstallerPath);
}

bool WaitForMedium(PageContext& ctx) {
  while (!IsMediumPresent(ctx)) {
    const std::string text =
        ReplaceAllNoCase(OrBuiltIn(ctx.Setting(key::CDErrorDialogText), kMediumMissingText), "%%%drive", DrivePart(ctx.State.InstallerPath));
    if (ctx.Prompts().Confirm(question::kMediumMissing, text)) continue;
    if (ctx.Prompts().Confirm(question::kQuitWithoutMedium)) {
      ctx.EndProgram();
      return false;
    }
  }
  return true;
}

int AskForOtherDisk(const TMessageTable* settings, IPrompts& prompts, const std::string& request) {
  const auto setting = [settings](const char* name) { return settings ? settings->Value(name) : std::string(); };
  const std::vector<std::string> names = SplitFields(",", setting(key::DiskName));
  const std::vector<std::string> fields = SplitFields(",", request, {.minCount = 2});
  const std::int32_t disk = StrToIntDef(fields[0], 0);
  const std::string name = disk >= 0 && static_cast<std::size_t>(disk) < names.size()
                               ? names[static_cast<std::size_t>(disk)]
                               : std::to_string(disk);
  std::string text = OrBuiltIn(setting(key::CDChangeDialogText), kInsertDiskText);
  text = ReplaceAllNoCase(text, "%%%drive", fields[1]);
  text = ReplaceAllNoCase(text, "%%%cdname", name);
  for (;;) {
    if (prompts.Confirm(question::kInsertDisk, text)) return 1;
    if (prompts.Confirm(question::kGiveUpDisk)) return 0;
  }
}
