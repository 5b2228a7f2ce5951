// The install page's cancel button: the undo of what was installed so far, after a question.
#include <algorithm>

#include "app/Unit1.h"
#include "engine/uInstallThread.h"
#include "ui/uDialog2Button.h"

void TForm1::Button11Click(TControl&) {
  if (!Engine || Engine->State != TInstall::Installing) return;
  Timer1.SetTimerEnabled(false);
  if (ShowConfirmDialog("", Setting("CancelDialogText"), Setting("CancelDialogYes"), Setting("CancelDialogNo"), this) == 0) {
    Timer1.SetTimerEnabled(true);
    return;
  }
  // The bar keeps the share that was reached while the undo runs.
  const std::size_t type = static_cast<std::size_t>(std::max(InstallTypeIndex, 0));
  const std::int64_t total = type < InstallTypeSizes.size() ? InstallTypeSizes[type] : 0;
  const std::int64_t done = std::max<std::int64_t>(Engine->BytesWritten(), 0);
  ShownPercent = total > 0 ? static_cast<std::int32_t>(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) : 0;
  Engine->Rollback();
  ProgressState = progress::Cancelled;
  Button11.SetEnabled(false);
  Button12.SetEnabled(false);
  Timer1.SetTimerEnabled(true);
}
