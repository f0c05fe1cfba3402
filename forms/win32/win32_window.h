#pragma once
// One form's native window: a fixed-size top-level window (main) or an owned tool
// window, painted double-buffered, its input handed to the model as plain events.
#include <memory>
#include <optional>

#include "forms/scaled_canvas.h"
#include "forms/widgetset.h"
#include "forms/win32/win32_gdi.h"

namespace qor::forms::win32 {

class TAccessibleServer;

class TWin32Window final : public INativeWindow {
 public:
  // Raises EOSError when the window cannot be made.
  TWin32Window(const TWindowParams& params, IWindowEvents& events);
  ~TWin32Window() override;
  TWin32Window(const TWin32Window&) = delete;
  TWin32Window& operator=(const TWin32Window&) = delete;

  void Show() override;
  void Hide() override;
  void SetCaption(rtl::StringView caption) override;
  void SetEnabled(bool enabled) override;
  void Invalidate(const TRect& rect) override;
  void SetCursor(TCursor cursor) override;
  std::optional<TPoint> PointerPosition() const override;
  void AccessibleFocusChanged(int index) override;
  TDpiScale Scale() const override { return FScale; }

  HWND Handle() const { return FHandle; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Pointer(TInputKind kind, LPARAM lParam, WPARAM keys, TMouseButton button = mbLeft);
  void Key(TInputKind kind, WPARAM key);
  void Place();
  void FitClientArea();
  void DpiChanged(UINT dpi, const RECT& suggested);

  TWindowParams FParams;  // the icon is not kept (valid during creation only)
  IWindowEvents& FEvents;
  HWND FHandle = nullptr;
  HWND FOwner = nullptr;
  TIcon FIcon;  // made from the model's picture; none for the program's own
  TCursor FCursor = crDefault;
  bool FPlaced = false;
  bool FTrackingLeave = false;
  TScratchBitmap FBackBuffer;
  TScratchBitmap FScratch;
  std::unique_ptr<TAccessibleServer> FAccessible;  // what MSAA clients see of the client area
  TDpiScale FScale;  // of the display the window is on
  TScaledPictures FPictures;
};

}  // namespace qor::forms::win32
