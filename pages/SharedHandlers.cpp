#include "pages/SharedHandlers.h"

#include "wizard/MediumPrompts.h"

void Button3Click(PageContext& ctx) {
  if (!WaitForMedium(ctx)) return;
  ctx.PreviousPage();
}

void Button5Click(PageContext& ctx) {
  if (!WaitForMedium(ctx)) return;
  ctx.CloseQuietly();
}
