// The base of every control: a name, a place inside its parent, the common state (visible,
// enabled, caption, font) and the children it owns. The state is the truth; a backend peer only
// mirrors it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Backend.h"
#include "forms/Types.h"

enum class ControlKind {
  Form, PageControl, TabSheet, Button, Label, Edit, Memo, CheckBox, RadioGroup, ComboBox,
  ProgressBar, Bevel, GroupBox, PaintBox, Timer, ShellTree,
};

class TForm;

class TControl {
 public:
  TControl(ControlKind kind, TControl* parent, std::string name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  TControl* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TControl>>& Children() const { return children_; }
  // The form this control lives on (itself for a form).
  TForm* Form();
  const TForm* Form() const;

  // Creates a child control owned by this one.
  template <class T, class... Args>
  T& Add(std::string name, Args&&... args) {
    auto child = std::make_unique<T>(this, std::move(name), std::forward<Args>(args)...);
    T& ref = *child;
    children_.push_back(std::move(child));
    ChildAdded(ref);
    return ref;
  }
  // The descendant with this name (searched depth first), or null.
  TControl* Find(const std::string& name);

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect Bounds() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Visible itself and every parent up to a shown form.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled itself and every parent.
  bool EffectivelyEnabled() const;

  // The caption of buttons, labels, forms and frames; the text of edit lines.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);

  // A control without a font of its own takes its parent's.
  const TFont& Font() const;
  bool HasOwnFont() const { return font_.has_value(); }
  void SetFont(const TFont& font);
  TColor Color() const { return color_; }
  void SetColor(TColor c);

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool t) { tabStop_ = t; }
  // Gives this control the keyboard focus within its form.
  void SetFocus();
  bool Focused() const;
  // Tells the peer that the form moved the focus here.
  void NotifyFocus() { Changed(Prop::Focus); }

  TKeyPressEvent OnKeyPress;

  IControlPeer* Peer() const { return peer_.get(); }
  void AttachPeer(std::unique_ptr<IControlPeer> peer) { peer_ = std::move(peer); }
  bool HasPeerSlot() const { return peerMade_; }
  void MarkPeerMade() { peerMade_ = true; }

  // For backends: a character typed while this control has the focus. Runs the form's key
  // preview (when KeyPreview is on) and then this control's OnKeyPress, as Windows hands WM_CHAR
  // to the focused window; returns the character that survives the handlers (0 when one of them
  // swallowed it), which the control then processes in its own way.
  char KeyPressEvents(char key);

 protected:
  void Changed(Prop what);
  virtual void ChildAdded(TControl& child);
  virtual void BoundsChanged() {}
  void SetCaptionQuietly(const std::string& text) { caption_ = text; }

 private:
  ControlKind kind_;
  TControl* parent_;
  std::string name_;
  std::vector<std::unique_ptr<TControl>> children_;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  bool tabStop_ = false;
  std::string caption_;
  std::optional<TFont> font_;
  TColor color_ = kColorDefault;
  std::unique_ptr<IControlPeer> peer_;
  bool peerMade_ = false;
};
