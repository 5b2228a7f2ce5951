// The backend on real windows: common controls 6, texts converted with code page 932 to the W
// functions, one modal loop of our own that disables the other forms and keeps the timers firing
// (they live on a hidden message window, so any message loop, a message box's included, runs
// them).
//
// Use: construct once on the user-interface thread before the first form (it installs itself
// as the application's backend; the common controls, COM for the shell tree and the timers'
// window are set up when first needed), destroy after the last.
#pragma once

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "forms/Backend.h"
#include "forms/win32/FontCache.h"

class TControl;
class TWin32Backend;

// Makes the peer of one control; MakeWin32Peer (forms/win32/Peers.h) knows every kind.
using TPeerFactory = std::unique_ptr<IControlPeer> (*)(TWin32Backend& backend, TControl& control);
std::unique_ptr<IControlPeer> MakeWin32Peer(TWin32Backend& backend, TControl& control);

class TWin32Backend : public IFormBackend {
 public:
  // A program that uses a few kinds of control only may pass a factory that knows just those:
  // the peers of the other kinds are then not linked into it (the default is named where the
  // backend is made, not in here).
  explicit TWin32Backend(TPeerFactory makePeer = MakeWin32Peer);
  ~TWin32Backend() override;
  TWin32Backend(const TWin32Backend&) = delete;
  TWin32Backend& operator=(const TWin32Backend&) = delete;

  TFontCache& Fonts() { return fonts_; }

  std::unique_ptr<IControlPeer> CreatePeer(TControl& control) override;
  void RunModal(TForm& form) override;
  void RunMainLoop() override;
  void QuitMainLoop() override;
  void ProcessMessages() override;
  void TimerChanged(TTimer& timer, bool running) override;
  int ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind) override;
  TRect WorkArea() override;
  TRect FrameExtents(const TForm& form) override;
  bool IsActive(const TForm& form) override;
  void TitleChanged(TApplication&) override {}

  // Window styles of a form, shared by the form's window and FrameExtents.
  static DWORD FormStyle(const TForm& form);
  static DWORD FormExStyle(const TForm& form);

 private:
  static LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // Sets up the windowing once, before the first window, timer, loop or message box.
  void Ready();
  // One message: the dialog keys (Tab, Enter, Escape) for the form it belongs to, characters
  // straight to the focused control so that its form's key handlers see them.
  void Dispatch(MSG& msg);

  TPeerFactory makePeer_;
  IFormBackend* previous_;
  TFontCache fonts_;
  HWND timerWindow_ = nullptr;
  // The running timers by their id; a form has a few, so a list searched from the front does.
  std::vector<std::pair<UINT_PTR, TTimer*>> timers_;
  UINT_PTR nextTimerId_ = 1;
  bool ready_ = false;
  bool comReady_ = false;
};
