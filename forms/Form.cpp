/*
 * Implements the form's life: creating backend peers for the whole tree, centring on show, show
 * events, modal runs and the close rules. Show creates the peers, places the form, makes it
 * visible, runs OnShow for the form and for each showing page, then picks a focus. ShowModal marks
 * the form modal and hands the loop to the backend's RunModal, for which ModalEnded decides when
 * to stop. Without a backend, peers and placement are skipped and ShowModal returns straight after
 * Show.
 */
#include "forms/Form.h"

#include <algorithm>
#include <stdexcept>

#include "forms/Application.h"
#include "forms/PageControl.h"
#include "forms/StdCtrls.h"

TForm::TForm(TForm* owner, std::string name) : TControl(ControlKind::Form, nullptr, std::move(name)), owner_(owner) {
  // A form starts hidden, so its first Show does not return early and runs placement and the show
  // events.
  SetVisible(false);
}

TForm::~TForm() {
  // Resetting the application keeps it from referring to a form that is being destroyed.
  if (Application().MainForm() == this) Application().Reset();
}

void TForm::SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

void TForm::SetBorderStyle(TBorderStyle b) {
  borderStyle_ = b;
  Changed(Prop::Layout);
}

void TForm::SetBorderIcons(bool systemMenu, bool minimizeBox, bool maximizeBox) {
  systemMenu_ = systemMenu;
  minimizeBox_ = minimizeBox;
  maximizeBox_ = maximizeBox;
  Changed(Prop::Layout);
}

void TForm::HandleNeeded() {
  if (!Application().HasBackend()) return;
  // Once set, every later Add on this form goes through ChildAdded and makes the new peers at
  // once.
  realized_ = true;
  IFormBackend& backend = Application().Backend();
  // Parents before children: a child's window is created inside its parent's.
  std::vector<TControl*> queue{this};
  // An index loop, because the queue grows while it is walked; breadth first puts each parent
  // before its children.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    TControl* c = queue[i];
    // The slot is marked before CreatePeer runs, so each control gets one attempt only.
    if (!c->HasPeerSlot()) {
      c->MarkPeerMade();
      c->AttachPeer(backend.CreatePeer(*c));
    }
    for (auto& child : c->Children()) queue.push_back(child.get());
  }
}

void TForm::ChildAdded(TControl& child) {
  if (HandleAllocated()) HandleNeeded();
}

void TForm::Place() {
  if (position_ == TFormPosition::Designed || !Application().HasBackend()) return;
  IFormBackend& backend = Application().Backend();
  const TRect area = backend.WorkArea();
  const TRect ext = backend.FrameExtents(*this);
  const int outerW = Width() + ext.left + ext.right;
  const int outerH = Height() + ext.top + ext.bottom;
  TRect over = area;
  // An owner that is hidden or absent falls back to the screen's work area.
  if (position_ == TFormPosition::OwnerFormCenter && owner_ && owner_->Visible()) {
    const TRect oext = backend.FrameExtents(*owner_);
    over = {owner_->Left() - oext.left, owner_->Top() - oext.top, owner_->Bounds().right + oext.right,
            owner_->Bounds().bottom + oext.bottom};
  }
  // With a work area 0 to 1920 wide and an outer width of 400, x = (1920 - 400) / 2 = 760; over an
  // owner spanning 1700 to 2100, x = 1700, which the clamp below pulls back to 1920 - 400 = 1520.
  int x = over.left + (over.Width() - outerW) / 2;
  int y = over.top + (over.Height() - outerH) / 2;
  // A form centred over an owner near the screen's edge stays on the screen.
  x = std::max(area.left, std::min(x, area.right - outerW));
  y = std::max(area.top, std::min(y, area.bottom - outerH));
  // The bounds hold the client area, so the frame's left and top are added back to the outer
  // position.
  SetBounds(x + ext.left, y + ext.top, Width(), Height());
}

void TForm::Show() {
  HandleNeeded();
  // Peers are still made for an already visible form, which then does nothing more.
  if (Visible()) return;
  Place();
  // Showing again clears an earlier Free request.
  freeRequested_ = false;
  SetVisible(true);
  RunShowEvents();
  // A form comes up with the focus on its first control that takes it, in reading order.
  if (!activeControl_ || !activeControl_->Showing()) SetActiveControl(FirstTabStop(*this));
}

TControl* TForm::FirstTabStop(TControl& root) {
  TForm* f = root.Form();
  if (!f) return nullptr;
  // The first control in the whole form's reading order that is root or lies inside it.
  for (TControl* c : f->TabOrder())
    for (TControl* p = c; p; p = p->Parent())
      if (p == &root) return c;
  return nullptr;
}

void TForm::RunShowEvents() {
  if (OnShow) OnShow(*this);
  // The active page of each page control is shown with the form.
  std::vector<TControl*> stack{this};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    if (c->Kind() == ControlKind::TabSheet && c->Showing()) static_cast<TTabSheet*>(c)->RunShow();
    for (auto& child : c->Children()) stack.push_back(child.get());
  }
}

void TForm::Hide() { SetVisible(false); }

int TForm::ShowModal() {
  if (modal_ || Visible()) throw std::logic_error("ShowModal on a form that is already shown: " + Name());
  modal_ = true;
  modalResult_ = mr::None;
  // The guard clears modal_ and hides the form even when Show or RunModal throws.
  struct EndModal {
    TForm& f;
    ~EndModal() {
      f.modal_ = false;
      f.Hide();
    }
  } end{*this};
  Show();
  if (Application().HasBackend()) Application().Backend().RunModal(*this);
  // Without a backend this returns whatever the show handlers left, usually mr::None.
  return modalResult_;
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  return canClose;
}

bool TForm::ModalEnded() {
  if (Application().Terminated()) return true;
  if (modalResult_ == mr::None) return false;
  const bool canClose = CloseQuery();
  // OnClose runs only when OnCloseQuery allowed the close, starting from Hide; a refusal by either
  // resets ModalResult.
  TCloseAction action = canClose ? TCloseAction::Hide : TCloseAction::None;
  if (canClose && OnClose) OnClose(*this, action);
  if (action == TCloseAction::None) {
    modalResult_ = mr::None;
    return false;
  }
  return true;
}

void TForm::Close() {
  if (modal_) {
    // The modal loop then runs the close queries through ModalEnded.
    modalResult_ = mr::Cancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  if (action == TCloseAction::None) return;
  // On the main form any accepted action ends the application instead of hiding, and a Free is not
  // recorded.
  if (Application().MainForm() == this) {
    Application().Terminate();
    return;
  }
  Hide();
  if (action == TCloseAction::Free) freeRequested_ = true;
}

bool TForm::Active() const {
  return Visible() && Application().HasBackend() && Application().Backend().IsActive(*this);
}

void TForm::SetActiveControl(TControl* c) {
  // Reselecting the same control sends the peer no second focus notice.
  if (c == activeControl_) return;
  activeControl_ = c;
  if (c) c->NotifyFocus();
}

namespace {
TButton* FindButton(TControl& root, bool wantDefault) {
  for (auto& child : root.Children()) {
    if (child->Kind() == ControlKind::Button) {
      auto* b = static_cast<TButton*>(child.get());
      // Buttons are searched depth first in child order, not in reading order; only showing,
      // enabled ones count.
      if ((wantDefault ? b->Default() : b->Cancel()) && b->Showing() && b->EffectivelyEnabled()) return b;
    }
    if (TButton* b = FindButton(*child, wantDefault)) return b;
  }
  return nullptr;
}
}  // namespace

TButton* TForm::DefaultButton() { return FindButton(*this, true); }
TButton* TForm::CancelButton() { return FindButton(*this, false); }
