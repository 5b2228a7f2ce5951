// The handlers several install pages share.
#pragma once

#include "wizard/PageContext.h"

// Back (the type and destination pages): the medium check, then one page back.
void GoBackAfterMediumCheck(PageContext& ctx);
// Exit (the administrator, duplicate and completion pages): the medium check, then the window
// closes without a question.
void ExitAfterMediumCheck(PageContext& ctx);
