// The install wizard's page order in one place: which page a forward or backward move leads to.
// Only the install type page can be passed over (the settings' InstallTypeEnable); the install
// type state it shows is read at start-up, so a passed-over page is never shown at all.
#pragma once

#include "wizard/WizardState.h"

// The page after `from` on a forward move; `from` itself where the wizard does not move on.
constexpr int NextPageAfter(int from, bool typePageSkipped = false) {
  switch (from) {
    case kTopTab: return typePageSkipped ? kDirectoryTab : kTypeTab;
    case kTypeTab: return kDirectoryTab;
    case kDirectoryTab: return kShortcutTab;
    case kShortcutTab: return kInstallTab;
    default: return from;
  }
}

// The page before `from` on a backward move; `from` itself where there is none.
constexpr int PreviousPageBefore(int from, bool typePageSkipped = false) {
  switch (from) {
    case kTypeTab: return kTopTab;
    case kDirectoryTab: return typePageSkipped ? kTopTab : kTypeTab;
    case kShortcutTab: return kDirectoryTab;
    default: return from;
  }
}
