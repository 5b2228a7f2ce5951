// The base of every real window behind a control. A window of one of our own classes keeps its
// peer with its HWND (GWLP_USERDATA, set at WM_NCCREATE) and hands every message to the peer's
// WindowProc; a standard control (BUTTON, EDIT, ...) is subclassed so that its peer sees typed
// characters and focus first. Parents hand the notifications of their children (WM_COMMAND,
// WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*) to the child's peer, found from the child's HWND.
// Handlers of the program run inside these procedures through Guarded (Guarded.h).
//
// Display scale: the model's bounds and font heights are design pixels; the peers turn them into
// device pixels with the DPI of their window (Dpi.h) when they mirror them, and Rescale mirrors
// them again when the window moves to a monitor of another scale. Nothing above the peers knows
// the scale, except a paint box, which is told its size in device pixels.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "forms/Backend.h"
#include "forms/Control.h"

class TWin32Backend;

class TWinPeer : public IControlPeer {
 public:
  TWinPeer(TWin32Backend& backend, TControl& control) : backend_(backend), control_(control) {}
  ~TWinPeer() override;
  TWinPeer(const TWinPeer&) = delete;
  TWinPeer& operator=(const TWinPeer&) = delete;

  HWND Handle() const { return hwnd_; }
  TControl& Control() { return control_; }
  void Changed(Prop what) override;
  TWinPeer* AsWinPeer() override { return this; }
  // The window's DPI changed: position, size and font again at the new scale.
  void Rescale();
  UINT Dpi() const;

  // A key the control handles itself rather than the form (Tab, Enter, Escape).
  virtual bool WantsKey(UINT vk) { return false; }
  // Notifications from the parent window about this control.
  virtual void OnCommand(WORD code) {}
  virtual LRESULT OnNotify(NMHDR& header) { return 0; }
  virtual void OnDrawItem(const DRAWITEMSTRUCT& item) {}
  // Brush for the background of a static or button child; null for the system's default.
  virtual HBRUSH OnCtlColor(HDC dc) { return nullptr; }

  static TWinPeer* FromHandle(HWND hwnd);
  // Registers our window class once and returns its name.
  static const wchar_t* OwnClass(const wchar_t* name, UINT classStyle);

 protected:
  // A child window of a standard class inside the parent's window, subclassed.
  void CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle = 0);
  // A window of one of our own classes (child unless the style says popup/overlapped).
  void CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentOrOwner);
  HWND ParentHandle() const;
  // Applies the whole state after creation.
  void ApplyAll();
  // What a subclass mirrors beyond the common state.
  virtual void Apply(Prop what) {}
  // Messages of our own classes; the default forwards the children's notifications.
  virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
  // Messages of a subclassed standard control, before the control's own procedure.
  virtual LRESULT SubclassProc(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp);
  bool ForwardToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void SetWindowTextFromModel(const std::string& text);
  // Design pixels at this window's scale.
  int Px(int designPixels) const;
  // The control's bounds inside its parent, in device pixels.
  RECT DeviceBounds() const;
  // The control's font at this window's scale.
  HFONT FontHandle() const;
  // A WM_CHAR for this control: the key events of the model first. Returns true when the
  // character was swallowed; otherwise wp may have been changed by the handlers.
  bool RunKeyEvents(WPARAM& wp);

  TWin32Backend& backend_;
  TControl& control_;
  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK StandardProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
  bool subclassed_ = false;
};
