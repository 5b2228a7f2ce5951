/*
 * Builds the sheets and page units from the table, each page emplaced in its own optional slot.
 */
#include "pages/PageTable.h"

#include <stdexcept>

void pagetable::PageNotBuilt() { throw std::logic_error("the page asked for is not built"); }

void AddPageSheets(TPageControl& control) {
  for (const char* name : pagetable::kSheetNames) control.AddPage(name);
}

TWizardPages::TWizardPages(PageContext& ctx, TPageControl& control) {
  AddPageSheets(control);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (std::get<I>(pages_).emplace(ctx, control.Page(static_cast<int>(I))), ...);
  }(std::make_index_sequence<pagetable::kRows>());
}

TWizardPages::~TWizardPages() {
  // With I = 0 first, slot kRows - 1 is reset first and slot 0 last.
  [this]<std::size_t... I>(std::index_sequence<I...>) {
    (std::get<pagetable::kRows - 1 - I>(pages_).reset(), ...);
  }(std::make_index_sequence<pagetable::kRows>());
}
