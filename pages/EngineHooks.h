// The engine as the pages see it: its notifications connected to the pages that draw them, and
// the batch of steps the step timer runs. The main form and the page tests both go through these,
// so the tests exercise the form's own connections.
#pragma once

#include <cstdint>

#include "pages/PageTable.h"
#include "wizard/PageContext.h"

// Connects the engine of ctx (already created) to its pages: in the uninstaller the removal page,
// otherwise the install page and the medium's disk prompts. The page of the run mode must be
// built.
void ConnectEngine(PageContext& ctx, TWizardPages& pages);

// One batch of the engine's steps for budgetMs on the platform's clock (one step for 0); in the
// installer modes the installation's session runs it and hands a failure to the install page.
// Nothing without an engine.
void RunEngineBatch(PageContext& ctx, TWizardPages& pages, std::uint32_t budgetMs);
