/*
 * Picks the peer maker for a control by its kind. Page controls, tab sheets and group boxes share
 * the plain container peer, and a timer gets no peer at all. Every kind without a case of its own
 * falls to the general control peer.
 */
#include "forms/win32/Peers.h"

#include "forms/Control.h"

std::unique_ptr<IControlPeer> MakeWin32Peer(TWin32Backend& backend, TControl& control) {
  switch (control.Kind()) {
    case ControlKind::Form:
      return MakeFormPeer(backend, control);
    case ControlKind::PageControl:
    case ControlKind::TabSheet:
    case ControlKind::GroupBox:
      return MakeContainerPeer(backend, control);
    case ControlKind::RadioGroup:
      return MakeRadioGroupPeer(backend, control);
    case ControlKind::PaintBox:
      return MakePaintBoxPeer(backend, control);
    case ControlKind::ShellTree:
      return MakeShellTreePeer(backend, control);
    case ControlKind::Timer:
      return nullptr;  // timers live on the backend's message window
    default:
      return MakeControlPeer(backend, control);
  }
}
