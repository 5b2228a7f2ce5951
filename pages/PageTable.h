// The pages of the main window in one table: each row gives a page's place (its PageIndex), the
// design name of its sheet, and the plain function that builds its unit on that sheet. The main
// form builds every row; the page tests add the same sheets and build the rows they test, so the
// order, the names and the units live here only.
#pragma once

#include <array>
#include <memory>

#include "forms/PageControl.h"
#include "wizard/PageContext.h"
#include "wizard/WizardState.h"

// A built page, whatever its unit, freed by the function of its unit: no virtual table or type
// record per unit in the program.
struct PageDeleter {
  void (*free)(void* page) = nullptr;
  void operator()(void* page) const { free(page); }
};
using BuiltPage = std::unique_ptr<void, PageDeleter>;

template <class Page>
void FreePage(void* page) {
  std::default_delete<Page>()(static_cast<Page*>(page));
}

using PageFactory = BuiltPage (*)(PageContext& ctx, TTabSheet& sheet);

// The factory of a row: one small function per unit, no table of closures.
template <class Page>
BuiltPage MakePage(PageContext& ctx, TTabSheet& sheet) {
  return BuiltPage(std::make_unique<Page>(ctx, sheet).release(), PageDeleter{&FreePage<Page>});
}

struct PageRow {
  PageIndex index;
  const char* sheetName;
  PageFactory make;
};

// The table has one row per PageIndex, in page order (checked when it is compiled).
// The place of the row whose factory is make; -1 when no row builds that unit.
int PageRowOf(PageFactory make);

// Adds the sheets alone to control, named and in page order: the window the page tests build on.
void AddPageSheets(TPageControl& control);

// The built pages of the main window, owned in page order and freed in the reverse order.
class TWizardPages {
 public:
  // None built: the page tests build the pages they test.
  TWizardPages() = default;
  // Every row of the table, each on a new sheet of control: the main form's pages.
  TWizardPages(PageContext& ctx, TPageControl& control);

  // Builds the page of unit Page on its sheet of control (the sheets already added), once: a page
  // already built is the one returned, since its controls are on the sheet for good.
  template <class Page>
  Page& Build(PageContext& ctx, TPageControl& control) {
    Build(PageRowOf(&MakePage<Page>), ctx, control);
    return Get<Page>();
  }
  // The built page of unit Page; std::logic_error when it is not built.
  template <class Page>
  Page& Get() {
    return *static_cast<Page*>(Built(&MakePage<Page>));
  }

 private:
  void Build(int index, PageContext& ctx, TPageControl& control);
  void* Built(PageFactory make);

  std::array<BuiltPage, kPageCount> pages_;
};
