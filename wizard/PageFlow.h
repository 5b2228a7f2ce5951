// The wizards' page flow in one table of moves: which page each move from a page leads to. The
// pages name the move (the next or back button, the machine check's verdict, the end of a
// session); the table names the page. A page the settings pass over (kPassOverRules) leads on by
// the same move, so a passed-over page is never shown at all.
#pragma once

#include <cstdint>

#include "settings/SettingKeys.h"
#include "wizard/WizardState.h"

enum class TMove {
  Next,        // the forward button
  Back,        // the backward button
  NoRights,    // the machine check found no administrator rights
  Registered,  // the machine check found the product registered already
  Done,        // the session ended: installed, or removed
  RolledBack,  // the installation's rollback ended
};

struct TPageMove {
  PageIndex from;
  TMove move;
  PageIndex to;
};

inline constexpr TPageMove kPageMoves[] = {
    // The install wizard.
    {kTopTab, TMove::Next, kLicenseTab},
    {kTopTab, TMove::NoRights, kAdminiErrorTab},
    {kTopTab, TMove::Registered, kDuplicationTab},
    {kDuplicationTab, TMove::Next, kLicenseTab},  // on as from the welcome page, not probed again
    {kLicenseTab, TMove::Back, kTopTab},
    {kLicenseTab, TMove::Next, kTypeTab},
    {kTypeTab, TMove::Back, kLicenseTab},
    {kTypeTab, TMove::Next, kDirectoryTab},
    {kDirectoryTab, TMove::Back, kTypeTab},
    {kDirectoryTab, TMove::Next, kShortcutTab},
    {kShortcutTab, TMove::Back, kDirectoryTab},
    {kShortcutTab, TMove::Next, kInstallTab},
    {kInstallTab, TMove::Done, kCompleteTab},
    {kInstallTab, TMove::RolledBack, kShortcutTab},
    // The uninstaller.
    {kUnInstallTopTab, TMove::Next, kUnInstallCheckTab},
    {kUnInstallTopTab, TMove::NoRights, kUnInstallAdminiErrorTab},
    {kUnInstallCheckTab, TMove::Back, kUnInstallTopTab},
    {kUnInstallCheckTab, TMove::Next, kUnInstallTab},
    {kUnInstallTab, TMove::Done, kUnInstallCompleteTab},
};

// The pages the settings leave out, each by the key that does: the install type page by
// InstallTypeEnable "FALSE", the licence page by an empty or absent LicenseFile.
enum class TPassOver { WhenSwitchedOff, WhenEmpty };
struct TPassOverRule {
  PageIndex page;
  const char* key;
  TPassOver when;
};
inline constexpr TPassOverRule kPassOverRules[] = {
    {kTypeTab, key::InstallTypeEnable, TPassOver::WhenSwitchedOff},
    {kLicenseTab, key::LicenseFile, TPassOver::WhenEmpty},
};

// A set of pages, one bit per PageIndex.
using TPageSet = std::uint32_t;
static_assert(kPageCount <= 32, "a page set holds every page");
constexpr TPageSet PageBit(int page) { return TPageSet{1} << page; }

// The page the move from `from` leads to, passing over the pages in passedOver by the same move;
// `from` itself where the table has no such move.
constexpr int PageAfterMove(int from, TMove move, TPageSet passedOver = 0) {
  int at = from;
  // Each pass moves on by one row; a table without cycles ends within one pass per page.
  for (int passes = 0; passes < kPageCount; ++passes) {
    int to = at;
    for (const TPageMove& row : kPageMoves) {
      if (row.from == at && row.move == move) to = row.to;
    }
    if (to == at) return from;
    if (!(passedOver & PageBit(to))) return to;
    at = to;
  }
  return from;
}
