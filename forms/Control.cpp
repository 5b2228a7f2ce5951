/*
 * Implements the tree behaviour shared by every control: walking up the parent links to find the
 * form, the effective enabled state and the inherited font, and walking down the children to find
 * a name or spread a font change. Setters store the new value, most of them returning early when
 * it is unchanged, and then call Changed, which forwards the property to the peer if one is
 * attached. Focus and typed keys go through the form found at the root.
 */
#include "forms/Control.h"

#include "forms/Form.h"

TControl::TControl(ControlKind kind, TControl* parent, std::string name)
    : kind_(kind), parent_(parent), name_(std::move(name)) {}

TControl::~TControl() {
  // Children first, so that their windows go before the window they sit in.
  children_.clear();
  peer_.reset();
}

TForm* TControl::Form() {
  TControl* c = this;
  while (c->parent_) c = c->parent_;
  // A tree whose root is not a form yields null, so SetFocus does nothing and Focused is false
  // there.
  return c->kind_ == ControlKind::Form ? static_cast<TForm*>(c) : nullptr;
}

const TForm* TControl::Form() const { return const_cast<TControl*>(this)->Form(); }

TControl* TControl::Find(const std::string& name) {
  for (auto& child : children_) {
    if (child->name_ == name) return child.get();
    // A child's descendants are searched before its later siblings, so when names repeat the first
    // match in that order wins.
    if (TControl* found = child->Find(name)) return found;
  }
  return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // TRect keeps edges, not sizes: SetBounds(10, 20, 100, 50) stores {10, 20, 110, 70}.
  const TRect r{left, top, left + width, top + height};
  if (r == bounds_) return;
  bounds_ = r;
  Changed(Prop::Bounds);
  BoundsChanged();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(Prop::Visible);
}

// The recursion stops at a form, which overrides Showing; a control with no parent that is not a
// form never shows.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Changed(Prop::Enabled);
}

bool TControl::EffectivelyEnabled() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  Changed(Prop::Caption);
}

const TFont& TControl::Font() const {
  static const TFont kSystemFont{};
  for (const TControl* c = this; c; c = c->parent_)
    if (c->font_) return *c->font_;
  return kSystemFont;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  // No equality check here, so setting the same font still notifies the peer.
  Changed(Prop::Font);
  // Children that take their parent's font change with it.
  std::vector<TControl*> stack;
  for (auto& c : children_) stack.push_back(c.get());
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    // A descendant with its own font does not depend on this one, so it and its whole subtree are
    // skipped.
    if (c->font_) continue;
    c->Changed(Prop::Font);
    for (auto& g : c->children_) stack.push_back(g.get());
  }
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed(Prop::Color);
}

void TControl::SetFocus() {
  if (TForm* f = Form()) f->SetActiveControl(this);
}

bool TControl::Focused() const {
  const TForm* f = Form();
  return f && f->ActiveControl() == this;
}

char TControl::KeyPressEvents(char key) {
  TForm* f = Form();
  // f != this keeps the form's handler from running twice when the form itself has the focus.
  if (f && f != this && f->KeyPreview() && f->OnKeyPress) {
    f->OnKeyPress(*f, key);
    // A preview handler that clears key to 0 stops the character before the control's own handler.
    if (key == 0) return 0;
  }
  if (OnKeyPress) OnKeyPress(*this, key);
  return key;
}

void TControl::Changed(Prop what) {
  if (peer_) peer_->Changed(what);
}

void TControl::ChildAdded(TControl& child) {
  // Once the form has peers, a child added later gets its peer at once.
  if (TForm* f = Form(); f && f->HandleAllocated()) f->HandleNeeded();
}
