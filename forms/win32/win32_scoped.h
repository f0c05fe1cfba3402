#pragma once
// Owners of the GDI and USER resources the widgetset makes or borrows: each gives
// its resource back when it goes out of scope, so an early return neither leaks
// one nor leaves an object selected into a DC. None can be copied; those that own
// something can be moved.
#include <utility>

#include "forms/win32/win32_api.h"

namespace qor::forms::win32 {

// A handle of ours that one call gives back: Free(handle) when the owner goes,
// unless the handle is null (the system could not make it).
template <typename THandle, auto Free>
class TOwnedHandle {
 public:
  TOwnedHandle() = default;
  explicit TOwnedHandle(THandle handle) : FHandle(handle) {}
  ~TOwnedHandle() { Reset(); }
  TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(other.Release()) {}
  TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  THandle Get() const { return FHandle; }
  explicit operator bool() const { return FHandle != nullptr; }
  void Reset(THandle handle = nullptr) {
    if (FHandle && FHandle != handle) Free(FHandle);
    FHandle = handle;
  }
  // The caller owns the handle from now on.
  THandle Release() { return std::exchange(FHandle, nullptr); }

 private:
  THandle FHandle = nullptr;
};

// GDI objects of ours: fonts and bitmaps.
using TGdiFont = TOwnedHandle<HFONT, &DeleteObject>;
using TGdiBitmap = TOwnedHandle<HBITMAP, &DeleteObject>;
// A DC from CreateCompatibleDC.
using TMemoryDC = TOwnedHandle<HDC, &DeleteDC>;
// An icon made from pixels (not one loaded from the resources).
using TIcon = TOwnedHandle<HICON, &DestroyIcon>;

// An object selected into a DC for one scope; the one it replaced is selected
// again at the end (a DC must not be deleted, nor an object deleted, while it is
// selected).
class TSelection {
 public:
  TSelection(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(SelectObject(dc, object)) {}
  ~TSelection() {
    if (FPrevious && FPrevious != HGDI_ERROR) SelectObject(FDC, FPrevious);
  }
  TSelection(const TSelection&) = delete;
  TSelection& operator=(const TSelection&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FPrevious;
};

// The state of a DC (clipping, modes, colours) saved for one scope and restored
// at its end.
class TSavedDCState {
 public:
  explicit TSavedDCState(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
  ~TSavedDCState() {
    if (FSaved) RestoreDC(FDC, FSaved);
  }
  TSavedDCState(const TSavedDCState&) = delete;
  TSavedDCState& operator=(const TSavedDCState&) = delete;

 private:
  HDC FDC;
  int FSaved;
};

// A WM_PAINT's DC: BeginPaint, and EndPaint when it was given.
class TPaintDC {
 public:
  explicit TPaintDC(HWND window) : FWindow(window) { FDC = BeginPaint(window, &FPaint); }
  ~TPaintDC() {
    if (FDC) EndPaint(FWindow, &FPaint);
  }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;

  HDC Get() const { return FDC; }
  explicit operator bool() const { return FDC != nullptr; }
  // What needs painting, in client coordinates.
  const RECT& Dirty() const { return FPaint.rcPaint; }

 private:
  HWND FWindow;
  PAINTSTRUCT FPaint{};
  HDC FDC = nullptr;
};

// A window's DC (the screen's for null), borrowed for one scope: GetDC, ReleaseDC.
class TWindowDC {
 public:
  explicit TWindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {}
  ~TWindowDC() {
    if (FDC) ReleaseDC(FWindow, FDC);
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;

  HDC Get() const { return FDC; }
  explicit operator bool() const { return FDC != nullptr; }

 private:
  HWND FWindow;
  HDC FDC;
};

// A hook on this thread for one scope: SetWindowsHookExW, UnhookWindowsHookEx.
// Null when the system refused it.
class TThreadHook {
 public:
  TThreadHook(int kind, HOOKPROC proc) : FHook(SetWindowsHookExW(kind, proc, nullptr, GetCurrentThreadId())) {}
  ~TThreadHook() {
    if (FHook) UnhookWindowsHookEx(FHook);
  }
  TThreadHook(const TThreadHook&) = delete;
  TThreadHook& operator=(const TThreadHook&) = delete;

  HHOOK Get() const { return FHook; }

 private:
  HHOOK FHook;
};

}  // namespace qor::forms::win32
