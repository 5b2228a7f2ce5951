/*
 * Both handlers stay on the page when WaitForMedium returns false.
 */
#include "pages/SharedHandlers.h"

#include "wizard/MediumPrompts.h"

void GoBackAfterMediumCheck(PageContext& ctx) {
  if (!WaitForMedium(ctx)) return;
  ctx.Move(TMove::Back);
}

void ExitAfterMediumCheck(PageContext& ctx) {
  if (!WaitForMedium(ctx)) return;
  ctx.CloseQuietly();
}
