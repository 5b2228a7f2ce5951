// The peer for each kind of control on real windows. Each family lives in its own file; the
// factory picks by the control's kind.
#pragma once

#include <memory>

#include "forms/Backend.h"

class TWin32Backend;
class TControl;

std::unique_ptr<IControlPeer> MakeWin32Peer(TWin32Backend& backend, TControl& control);

// FormPeers.cpp: the form, plain containers (page control, pages), frames (group box, radio group).
std::unique_ptr<IControlPeer> MakeFormPeer(TWin32Backend& backend, TControl& control);
std::unique_ptr<IControlPeer> MakeContainerPeer(TWin32Backend& backend, TControl& control);
std::unique_ptr<IControlPeer> MakeRadioGroupPeer(TWin32Backend& backend, TControl& control);
// ControlPeers.cpp: button, check box, label, bevel, edit line, memo, combo box, progress bar.
std::unique_ptr<IControlPeer> MakeControlPeer(TWin32Backend& backend, TControl& control);
// PaintBoxPeer.cpp and ShellTreePeer.cpp.
std::unique_ptr<IControlPeer> MakePaintBoxPeer(TWin32Backend& backend, TControl& control);
std::unique_ptr<IControlPeer> MakeShellTreePeer(TWin32Backend& backend, TControl& control);
