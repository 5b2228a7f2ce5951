/*
 * The completion page is a TMessagePage with exit, which opens the nearest surviving folder of the
 * target and then closes.
 */
#include "pages/UnInstallCompletePage.h"

#include "common/FieldSplitter.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"

namespace {
constexpr TMessagePageRow kRow{"PaintBox12", &pictures::UnInstComplete, "Label16", key::UnInstCompleteText,
                               ExpandKind::Common, TStepTimer::RunsOn, 1,
                               {{"Button23", design::kRightX, design::kExit, key::ExitButton, design::kRowY}}};
}  // namespace

void OpenNearestFolder(const std::string& path) {
  const std::vector<std::string> fields = SplitFields("\\", path);
  // Because the path ends with "\", the last field is empty, so the search starts at size - 2. For
  // "C:\A\B\" it tries "C:\A\B\", then "C:\A\", then "C:\".
  for (int k = static_cast<int>(fields.size()) - 2; k >= 0; --k) {
    std::string candidate;
    for (int i = 0; i <= k; ++i) candidate += fields[static_cast<std::size_t>(i)] + "\\";
    if (Platform().FolderExists(candidate)) {
      Platform().ShellOpen(candidate, "", "", showcmd::Show);
      return;
    }
  }
}

TUnInstallCompletePage::TUnInstallCompletePage(PageContext& ctx, TTabSheet& sheet)
    : message_(ctx, sheet, kRow),
      sheet(sheet),
      pictureBox(message_.pictureBox),
      text(message_.text),
      exitButton(message_.Button(0)),
      ctx_(ctx) {
  design::SeparatorLine(sheet);
  exitButton.OnClick = [this](TControl& s) { ExitClick(s); };
}

void TUnInstallCompletePage::ExitClick(TControl&) {
  // The folder is opened before the window closes.
  OpenNearestFolder(ctx_.Choices().TargetDir);
  ctx_.CloseQuietly();
}
