// The pages of the main window in one table, made from the page list (wizard/PageList.h): each
// row gives a page's place (its PageIndex), the name of its sheet, and its unit, a class built
// from (PageContext&, TTabSheet&). The main form builds every row; the page tests add the same
// sheets and build the rows they test, so the order, the names and the units live there only.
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
#include "pages/LicensePage.h"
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
#define KIT_PAGE_ROW(name) PageRow<T##name##Page>{k##name##Tab, #name "Tab"},
inline constexpr std::tuple kPageTable{KIT_PAGES(KIT_PAGE_ROW)};
#undef KIT_PAGE_ROW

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
