#include "pages/SharedHandlers.h"

#include "wizard/MediumPrompts.h"

void GoBackAfterMediumCheck(PageContext& ctx) {
  if (!WaitForMedium(ctx)) return;
  ctx.PreviousPage();
}

void ExitAfterMediumCheck(PageContext& ctx) {
  if (!WaitForMedium(ctx)) return;
  ctx.CloseQuietly();
}
