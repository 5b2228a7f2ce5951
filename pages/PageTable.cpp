#include "pages/PageTable.h"

#include <iterator>
#include <stdexcept>

#include "pages/AdminiErrorPage.h"
#include "pages/CompletePage.h"
#include "pages/DirectoryPage.h"
#include "pages/DuplicationPage.h"
#include "pages/InstallPage.h"
#include "pages/PackagePage.h"
#include "pages/ShortcutPage.h"
#include "pages/TopPage.h"
#include "pages/TypePage.h"
#include "pages/UnInstallAdminiErrorPage.h"
#include "pages/UnInstallCheckPage.h"
#include "pages/UnInstallCompletePage.h"
#include "pages/UnInstallPage.h"
#include "pages/UnInstallTopPage.h"

namespace {

constexpr PageRow kRows[] = {
    {kTopTab, "TopTab", &MakePage<TTopPage>},
    {kTypeTab, "TypeTab", &MakePage<TTypePage>},
    {kDirectoryTab, "DirectoryTab", &MakePage<TDirectoryPage>},
    {kInstallTab, "InstallTab", &MakePage<TInstallPage>},
    {kAdminiErrorTab, "AdminiErrorTab", &MakePage<TAdminiErrorPage>},
    {kDuplicationTab, "DuplicationTab", &MakePage<TDuplicationPage>},
    {kCompleteTab, "CompleteTab", &MakePage<TCompletePage>},
    {kShortcutTab, "ShortcutTab", &MakePage<TShortcutPage>},
    {kPackageTab, "PackageTab", &MakePage<TPackagePage>},
    {kUnInstallTopTab, "UnInstallTopTab", &MakePage<TUnInstallTopPage>},
    {kUnInstallAdminiErrorTab, "UnInstallAdminiErrorTab", &MakePage<TUnInstallAdminiErrorPage>},
    {kUnInstallTab, "UnInstallTab", &MakePage<TUnInstallPage>},
    {kUnInstallCompleteTab, "UnInstallCompleteTab", &MakePage<TUnInstallCompletePage>},
    {kUnInstallCheckTab, "UnInstallCheckTab", &MakePage<TUnInstallCheckPage>},
};

// A sheet's place in the page control is its PageIndex: the pages navigate by it and the
// separator line is named after it, so a row out of place must not compile.
constexpr bool RowsInPageOrder() {
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
    if (kRows[i].index != i) return false;
  }
  return true;
}
static_assert(std::size(kRows) == kPageCount, "one row per PageIndex");
static_assert(RowsInPageOrder(), "rows in PageIndex order");

}  // namespace

int PageRowOf(PageFactory make) {
  for (const PageRow& row : kRows) {
    if (row.make == make) return row.index;
  }
  return -1;
}

void AddPageSheets(TPageControl& control) {
  for (const PageRow& row : kRows) control.AddPage(row.sheetName);
}

TWizardPages::TWizardPages(PageContext& ctx, TPageControl& control) {
  for (const PageRow& row : kRows) {
    control.AddPage(row.sheetName);
    Build(row.index, ctx, control);
  }
}

void TWizardPages::Build(int index, PageContext& ctx, TPageControl& control) {
  if (index < 0 || index >= kPageCount) throw std::logic_error("a page unit without a row in the page table");
  const auto at = static_cast<std::size_t>(index);
  if (!pages_[at]) pages_[at] = kRows[at].make(ctx, control.Page(index));
}

void* TWizardPages::Built(PageFactory make) {
  const int index = PageRowOf(make);
  void* page = index < 0 ? nullptr : pages_[static_cast<std::size_t>(index)].get();
  if (!page) throw std::logic_error("the page asked for is not built");
  return page;
}
