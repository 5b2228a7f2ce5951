// The seam between the controls (state and events, portable) and a backend that shows them: the
// real windows of forms/win32 or the in-memory stand-in of forms/headless.
//
// Call sequence: the model asks the backend for a peer per control when a form first needs its
// windows (TForm::HandleNeeded, parents before children); afterwards every change of a control's
// state is reported to its peer with Changed(what), and the peer reads the new state from the
// control. Peers report the user's doings back through the controls' *FromUser operations, which
// update the state and raise the events. A peer dies with its control, children first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/Types.h"

class TForm;
class TTimer;
class TApplication;

// The kinds of state change a peer may have to mirror.
enum class Prop {
  Bounds, Visible, Enabled, Caption, Font, Color,
  Checked, Items, ItemIndex, Lines, Range, Position,
  ActivePage, Repaint, Focus, Layout,
};

class IShellTreePeer;
class TWinPeer;

class IControlPeer {
 public:
  virtual ~IControlPeer() = default;
  virtual void Changed(Prop what) = 0;
  // What else the peer is, asked without run-time type information (the shipped programs are
  // built without it): a shell folder tree's peer, a window of the Win32 backend.
  virtual IShellTreePeer* AsShellTree() { return nullptr; }
  virtual TWinPeer* AsWinPeer() { return nullptr; }
};

// One entry of the shell's folder tree, as the tree shows it.
struct TShellNode {
  std::string path;         // file-system path, empty for virtual folders (Computer, Network)
  std::string displayName;
  bool operator==(const TShellNode&) const = default;
};

// What a shell folder tree needs of its peer beyond mirroring state: the shell namespace lives
// in the backend. The tree's peer implements both interfaces.
class IShellTreePeer {
 public:
  virtual ~IShellTreePeer() = default;
  // Drops every listed node and lists the root's children again, through the tree's filter.
  virtual void Refresh() = 0;
  // The listed children of a node (null: of the root), expanding it if needed.
  virtual std::vector<TShellNode> Children(const TShellNode* parent) = 0;
  // Selects the node with this file-system path, expanding its parents; false when the tree
  // does not list it. A successful selection raises the tree's change event.
  virtual bool SelectPath(const std::string& path) = 0;
};

// Info and Error carry the system's icon; Plain is the text and an OK button alone.
enum class TMsgBoxKind { Info, Error, YesNo, Plain };

class IFormBackend {
 public:
  virtual ~IFormBackend() = default;

  // A peer for the control; null for controls that have no window (timers).
  virtual std::unique_ptr<IControlPeer> CreatePeer(TControl& control) = 0;
  // Runs a modal loop for the shown form until TForm::ModalEnded() answers true. The form's
  // owner (or every other form) is disabled meanwhile; the application's timers keep firing.
  virtual void RunModal(TForm& form) = 0;
  // Runs the main loop until TApplication::Terminate, calling TApplication::Idle whenever no
  // message waits; a headless backend returns at once.
  virtual void RunMainLoop() = 0;
  virtual void QuitMainLoop() = 0;
  virtual void ProcessMessages() = 0;
  // The timer's interval or enabled state changed (or it is going away, enabled false).
  virtual void TimerChanged(TTimer& timer, bool running) = 0;
  // The system's plain message box; returns mr::Ok, mr::Yes or mr::No.
  virtual int ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind) = 0;
  // The work area of the screen in which forms are placed.
  virtual TRect WorkArea() = 0;
  // How far the form's frame reaches out of its client area on each side (left, top = caption
  // included, right, bottom), so that a form can centre its whole window.
  virtual TRect FrameExtents(const TForm& form) = 0;
  // True when this form's window is the active window (it has the keyboard focus).
  virtual bool IsActive(const TForm& form) = 0;
  virtual void TitleChanged(TApplication& app) = 0;
};
