/*
 * Keeps the page list beside the children, with at most one active, visible page. SetActivePage
 * hides the previous page and shows the new one; when the new page is showing, it runs the page's
 * OnShow and moves the focus to the page's first tab stop. Page sizes follow the control's bounds
 * through BoundsChanged.
 */
#include "forms/PageControl.h"

#include <algorithm>

#include "forms/Form.h"

TTabSheet::TTabSheet(TControl* parent, std::string name) : TControl(ControlKind::TabSheet, parent, std::move(name)) {
  SetVisible(false);
  SetBounds(0, 0, parent->Width(), parent->Height());
}

int TTabSheet::PageIndex() const {
  int index = 0;
  for (auto& c : Parent()->Children()) {
    if (c.get() == this) return index;
    // Only tab sheets are counted, so other children placed before a page do not shift its index.
    if (c->Kind() == ControlKind::TabSheet) ++index;
  }
  return -1;
}

TTabSheet& TPageControl::AddPage(std::string name) {
  TTabSheet& page = Add<TTabSheet>(std::move(name));
  pages_.push_back(&page);
  return page;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page that belongs to another page control is ignored.
  if (page && std::find(pages_.begin(), pages_.end(), page) == pages_.end()) return;
  if (page == active_) {
    // Reselecting the active page only makes it visible again, without OnShow or a focus move.
    if (page) page->SetVisible(true);
    return;
  }
  if (active_) active_->SetVisible(false);
  active_ = page;
  Changed(Prop::ActivePage);
  if (!page) return;
  page->SetVisible(true);
  // While the form is hidden, OnShow waits for the form's own show events.
  if (!page->Showing()) return;
  page->RunShow();
  // A page comes up with the focus on its first control, as a form does.
  if (TForm* f = Form()) f->FocusFirstIn(*page);
}

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  SetActivePage(pages_[static_cast<std::size_t>(index)]);
}

void TPageControl::BoundsChanged() {
  for (TTabSheet* page : pages_) page->SetBounds(0, 0, Width(), Height());
}
