// The pages of the main window in one table: each row gives a page's place (its PageIndex), the
// design name of its sheet, and the plain function that builds its unit on that sheet. The main
// form builds every row; the page tests add the same sheets and build the rows they test, so the
// order, the names and the units live here only.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "forms/PageControl.h"
#include "wizard/PageContext.h"
#include "wizard/WizardState.h"

// A built page, whatever its unit: what a row's factory makes and the page set owns.
class TBuiltPage {
 public:
  virtual ~TBuiltPage() = default;
};

template <class Page>
class TPageOf final : public TBuiltPage {
 public:
  TPageOf(PageContext& ctx, TTabSheet& sheet) : page(ctx, sheet) {}
  Page page;
};

using PageFactory = std::unique_ptr<TBuiltPage> (*)(PageContext& ctx, TTabSheet& sheet);

// The factory of a row: one small function per unit, no table of closures.
template <class Page>
std::unique_ptr<TBuiltPage> MakePage(PageContext& ctx, TTabSheet& sheet) {
  return std::make_unique<TPageOf<Page>>(ctx, sheet);
}

struct PageRow {
  PageIndex index;
  const char* sheetName;
  PageFactory make;
};

// One row per PageIndex, in page order (checked when the table is compiled).
std::span<const PageRow> PageTable();
// The row whose factory is make; -1 when no row builds that unit.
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
    return static_cast<TPageOf<Page>&>(Built(&MakePage<Page>)).page;
  }

 private:
  void Build(int index, PageContext& ctx, TPageControl& control);
  TBuiltPage& Built(PageFactory make);

  std::array<std::unique_ptr<TBuiltPage>, kPageCount> pages_;
};
