#include "wizard/DestinationCheck.h"

#include <cstdint>
#include <limits>

#include "common/PathParts.h"
#include "platform/Platform.h"
#include "ui/TargetFolderChecks.h"

namespace {

constexpr std::int64_t kMinimumSpare = 5242880;   // below this much room after the product: refused
constexpr std::int64_t kComfortSpare = 524288000;  // below this much: the user is asked

// need + spare without overflowing for a size near the top of the range.
std::int64_t PlusSpare(std::int64_t need, std::int64_t spare) {
  return need > std::numeric_limits<std::int64_t>::max() - spare ? std::numeric_limits<std::int64_t>::max() : need + spare;
}

}  // namespace

std::optional<int> CheckDestination(PageContext& ctx, IPrompts& prompts) {
  ctx.ChooseDestination(WithTrailingBackslash(ctx.Choices().TargetDir));
  if (!IsDriveRootedPath(ctx.Choices().TargetDir)) {
    // Never resolved against the current folder: a relaunched copy's is its private temporary one.
    prompts.Notice(ctx.Setting(key::ErrorDirector));
    return exitcode::kBadSwitch;
  }
  ctx.ChooseDestination(Platform().FullPath(ctx.Choices().TargetDir));
  const std::string& target = ctx.Choices().TargetDir;

  if (!ValidateTargetDir(target)) {
    prompts.Notice(ctx.Setting(key::ErrorDirector));
    return exitcode::kFailed;
  }
  const std::int64_t free = ctx.TargetFreeSpace();
  const std::int64_t need = NeededBytes(ctx.State, ctx.Choices());
  if (free < PlusSpare(need, kMinimumSpare)) {
    prompts.Notice(ctx.Setting(key::ErrorDiskSpace));
    return exitcode::kDiskFull;
  }
  if (free < PlusSpare(need, kComfortSpare) && !prompts.Confirm(question::kDiskSpaceTight)) return exitcode::kCancelled;
  if (!Platform().FolderExists(target) && !prompts.Confirm(question::kMakeDirectory)) return exitcode::kCancelled;
  if (Platform().FolderExists(target + ctx.Setting(key::DestDirectory) + "\\") && !prompts.Confirm(question::kExistingDirectory)) {
    return exitcode::kCancelled;
  }
  return std::nullopt;
}
