// The install wizard's page order in one place: which page a forward or backward move leads to.
// Only the install type page can be passed over (by the settings); PageContext does that.
#pragma once

#include "wizard/WizardState.h"

// The page after `from` on a forward move; `from` itself where the wizard does not move on.
constexpr int NextPageAfter(int from) {
  switch (from) {
    case kTopTab: return kTypeTab;
    case kTypeTab: return kDirectoryTab;
    case kDirectoryTab: return kShortcutTab;
    case kShortcutTab: return kInstallTab;
    default: return from;
  }
}

// The page before `from` on a backward move; `from` itself where there is none.
constexpr int PreviousPageBefore(int from) {
  switch (from) {
    case kTypeTab: return kTopTab;
    case kDirectoryTab: return kTypeTab;
    case kShortcutTab: return kDirectoryTab;
    default: return from;
  }
}
