// The pages of the main window in one table: each row gives a page's place (its PageIndex), the
// design name of its sheet, and its unit, a class built from (PageContext&, TTabSheet&). The main
// form builds every row; the page tests add the same sheets and build the rows they test, so the
// order, the names and the units live here only.
//
// The rows are known when the program is compiled: the page set holds every unit in place, in a
// slot of its own, with no factory table, no heap block and no virtual table per unit.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "forms/PageControl.h"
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
#include "wizard/PageContext.h"
#include "wizard/WizardState.h"

template <class Unit>
struct PageRow {
  using Page = Unit;
  PageIndex index;
  const char* sheetName;
};

// One row per page, in page order.
inline constexpr std::tuple kPageTable{
    PageRow<TTopPage>{kTopTab, "TopTab"},
    PageRow<TTypePage>{kTypeTab, "TypeTab"},
    PageRow<TDirectoryPage>{kDirectoryTab, "DirectoryTab"},
    PageRow<TInstallPage>{kInstallTab, "InstallTab"},
    PageRow<TAdminiErrorPage>{kAdminiErrorTab, "AdminiErrorTab"},
    PageRow<TDuplicationPage>{kDuplicationTab, "DuplicationTab"},
    PageRow<TCompletePage>{kCompleteTab, "CompleteTab"},
    PageRow<TShortcutPage>{kShortcutTab, "ShortcutTab"},
    PageRow<TPackagePage>{kPackageTab, "PackageTab"},
    PageRow<TUnInstallTopPage>{kUnInstallTopTab, "UnInstallTopTab"},
    PageRow<TUnInstallAdminiErrorPage>{kUnInstallAdminiErrorTab, "UnInstallAdminiErrorTab"},
    PageRow<TUnInstallPage>{kUnInstallTab, "UnInstallTab"},
    PageRow<TUnInstallCompletePage>{kUnInstallCompleteTab, "UnInstallCompleteTab"},
    PageRow<TUnInstallCheckPage>{kUnInstallCheckTab, "UnInstallCheckTab"},
};

namespace pagetable {

using Rows = std::remove_const_t<decltype(kPageTable)>;
inline constexpr std::size_t kRows = std::tuple_size_v<Rows>;

// The place of the row of unit Page.
template <class Page, std::size_t I = 0>
constexpr std::size_t RowOf() {
  static_assert(I < kRows, "a page unit without a row in the page table");
  if constexpr (std::is_same_v<typename std::tuple_element_t<I, Rows>::Page, Page>) {
    return I;
  } else {
    return RowOf<Page, I + 1>();
  }
}

// A sheet's place in the page control is its PageIndex: the pages navigate by it and the
// separator line is named after it, so a row out of place must not compile.
constexpr bool RowsInPageOrder() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return ((std::get<I>(kPageTable).index == static_cast<int>(I)) && ...);
  }(std::make_index_sequence<kRows>());
}

// The sheet names in page order, for a loop rather than one inline text per row.
inline constexpr std::array<const char*, kRows> kSheetNames = std::apply(
    [](const auto&... row) { return std::array<const char*, kRows>{row.sheetName...}; }, kPageTable);

[[noreturn]] void PageNotBuilt();

template <class Rows>
struct SlotsOf;
template <class... Units>
struct SlotsOf<std::tuple<PageRow<Units>...>> {
  using type = std::tuple<std::optional<Units>...>;
};

}  // namespace pagetable

static_assert(pagetable::kRows == kPageCount, "one row per PageIndex");
static_assert(pagetable::RowsInPageOrder(), "rows in PageIndex order");

// Adds the sheets alone to control, named and in page order: the window the page tests build on.
void AddPageSheets(TPageControl& control);

// The built pages of the main window, each in the slot of its row, freed last page first.
class TWizardPages {
 public:
  // None built: the page tests build the pages they test.
  TWizardPages() = default;
  // The main form's pages: the sheets of every row added to control, then every page built on
  // its sheet, in page order.
  TWizardPages(PageContext& ctx, TPageControl& control);
  ~TWizardPages();
  TWizardPages(const TWizardPages&) = delete;
  TWizardPages& operator=(const TWizardPages&) = delete;

  // Builds the page of unit Page on its sheet of control (the sheets already added), once: a page
  // already built is the one returned, since its controls are on the sheet for good.
  template <class Page>
  Page& Build(PageContext& ctx, TPageControl& control) {
    constexpr std::size_t row = pagetable::RowOf<Page>();
    std::optional<Page>& slot = std::get<row>(pages_);
    if (!slot) slot.emplace(ctx, control.Page(std::get<row>(kPageTable).index));
    return *slot;
  }
  // The built page of unit Page; std::logic_error when it is not built.
  template <class Page>
  Page& Get() {
    std::optional<Page>& slot = std::get<pagetable::RowOf<Page>()>(pages_);
    if (!slot) pagetable::PageNotBuilt();
    return *slot;
  }

 private:
  pagetable::SlotsOf<pagetable::Rows>::type pages_;
};
