/*
 * Implements a form's native window: it creates the window with a fixed frame, sizes the client
 * area to the requested logical size at the window's DPI, places it on first show, converts the
 * model's picture to an icon and turns mouse, key, close, DPI and accessibility messages into
 * IWindowEvents calls. WindowProc finds the object through the window's user data, stored during
 * WM_NCCREATE from the create parameter; the destructor clears it to cut off events. Painting
 * draws into a back buffer, through a scaling canvas when the scale is not identity, then copies
 * the dirty part to the screen. WM_DPICHANGED renews FScale, drops the picture cache and refits
 * the client area.
 */
#include "forms/win32/win32_window.h"

#include <algorithm>
#include <vector>

#include "forms/win32/win32_accessible.h"
#include "platform/win32/wide.h"
#include "rtl/exceptions.h"

namespace qor::forms::win32 {

using platform::win32::AsWide;

namespace {

constexpr wchar_t kFormClass[] = L"QorForm";
// Single border, system menu and close only: no minimise, maximise or sizing.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

DWORD ExStyleFor(const TWindowParams& p) {
  // A tool kind takes precedence over TaskbarButton.
  if (p.Kind == TWindowKind::Tool) return WS_EX_TOOLWINDOW;
  return p.TaskbarButton ? WS_EX_APPWINDOW : 0;
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// Registered once per process, on first use.
const wchar_t* FormClass(WNDPROC proc) {
  // The lambda runs once, so only the first caller's procedure is registered. A failure makes
  // every later call return null, and the constructor then throws.
  static const bool registered = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    // No background brush: every paint covers what it updates.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered ? kFormClass : nullptr;
}

// A 32-bit icon from premultiplied pixels (icons take straight alpha).
TIcon MakeIcon(const TPicture& picture) {
  // A null icon makes the constructor fall back to the program's own icon.
  if (picture.Empty()) return TIcon();
  const int w = picture.Width(), h = picture.Height();
  BITMAPV5HEADER bi{};
  bi.bV5Size = sizeof bi;
  bi.bV5Width = w;
  // A negative height makes the DIB top-down, so its rows follow the picture's row order.
  bi.bV5Height = -h;
  bi.bV5Planes = 1;
  bi.bV5BitCount = 32;
  // Alpha goes in the top byte, the same byte the transparency test below reads.
  bi.bV5Compression = BI_BITFIELDS;
  bi.bV5RedMask = 0x00FF0000;
  bi.bV5GreenMask = 0x0000FF00;
  bi.bV5BlueMask = 0x000000FF;
  bi.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  TGdiBitmap color;
  {
    TWindowDC screen(nullptr);
    // The screen context only serves the creation and is released at the end of this block; the
    // section's bits stay valid.
    color.Reset(CreateDIBSection(screen.Get(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
  }
  if (!color || !bits) return TIcon();
  auto* out = static_cast<std::uint32_t*>(bits);
  // For example, w = 20 gives ((20 + 15) / 16) * 2 = 4 bytes, 32 bits covering 20 pixels rounded
  // up to a 16-bit word.
  const int stride = ((w + 15) / 16) * 2;  // mask rows are word-aligned
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) * h, 0);
  const std::uint32_t* in = picture.Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = in[static_cast<std::size_t>(y) * w + x];
      out[static_cast<std::size_t>(y) * w + x] = UnpremultiplyPixel(p);
      // Fully transparent pixels set their mask bit, most significant bit first: x = 10 sets bit
      // 0x80 >> 2 = 0x20 in byte 1.
      if ((p >> 24) == 0) mask[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  TGdiBitmap maskBitmap(CreateBitmap(w, h, 1, 1, mask.data()));
  if (!maskBitmap) return TIcon();
  // The icon copies both bitmaps.
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = maskBitmap.Get();
  info.hbmColor = color.Get();
  return TIcon(CreateIconIndirect(&info));
}

// The window's dots per inch where the system tells each window's own (per-monitor
// awareness, Windows 10 1607 on), else the monitor's (8.1), else the system's.
UINT WindowDpi(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up once per process; it is null where user32 lacks the function.
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow) {
    // A zero answer skips the monitor branch and falls through to the screen's DPI.
    if (const UINT dpi = getDpiForWindow(window)) return dpi;
  } else if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
    using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const auto getDpiForMonitor = reinterpret_cast<TGetDpiForMonitor>(
        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 0, y = 0;
    const bool got = getDpiForMonitor &&
                     SUCCEEDED(getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y));
    FreeLibrary(shcore);
    if (got && x) return x;
  }
  TWindowDC screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
  // The fallback is kBaseDpi when the screen context or its answer fails.
  return static_cast<UINT>(dpi > 0 ? dpi : TDpiScale::kBaseDpi);
}

// The key flags record Shift, Ctrl and the buttons at the time of the message; Alt is not among
// them, so it comes from GetKeyState.
TShiftState MouseShift(WPARAM keys) {
  std::uint8_t bits = 0;
  if (keys & MK_SHIFT) bits |= ssShift;
  if (keys & MK_CONTROL) bits |= ssCtrl;
  if (keys & MK_LBUTTON) bits |= ssLeft;
  if (keys & MK_RBUTTON) bits |= ssRight;
  if (keys & MK_MBUTTON) bits |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) bits |= ssAlt;
  return TShiftState::FromBits(bits);
}

// A negative GetKeyState means the key is down in the state of the message being processed.
TShiftState KeyShift() {
  std::uint8_t bits = 0;
  if (GetKeyState(VK_SHIFT) < 0) bits |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) bits |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) bits |= ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) bits |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) bits |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) bits |= ssMiddle;
  return TShiftState::FromBits(bits);
}

}  // namespace

TWin32Window::TWin32Window(const TWindowParams& params, IWindowEvents& events) : FParams(params), FEvents(events) {
  // The constructor reads the icon from params, never from FParams.
  FParams.Icon = nullptr;
  const wchar_t* cls = FormClass(&TWin32Window::WindowProc);
  if (!cls) throw rtl::EOSError(u"Error creating window class");
  if (params.Owner) FOwner = static_cast<TWin32Window*>(params.Owner)->Handle();
  const DWORD exStyle = ExStyleFor(params);
  // A first estimate treats the logical size as device pixels; FitClientArea corrects it once the
  // DPI is known.
  RECT r{0, 0, params.ClientWidth, params.ClientHeight};
  AdjustWindowRectEx(&r, kFormStyle, FALSE, exStyle);
  // Passing this as the create parameter lets messages sent during creation reach Message before
  // this call returns.
  FHandle = CreateWindowExW(exStyle, cls, AsWide(params.Caption), kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, FOwner, nullptr, Instance(), this);
  if (!FHandle) throw rtl::EOSError(u"Error creating window");
  // The DPI can only be asked of an existing window, so the scale is set after creation.
  FScale = TDpiScale(static_cast<int>(WindowDpi(FHandle)));
  FAccessible = std::make_unique<TAccessibleServer>(FHandle, FEvents, FScale);
  FitClientArea();
  if (params.Icon) FIcon = MakeIcon(*params.Icon);
  // Falls back to the executable's resource named MAINICON; when neither exists, no icon is set.
  HICON icon = FIcon ? FIcon.Get() : LoadIconW(Instance(), L"MAINICON");
  if (icon) {
    SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

TWin32Window::~TWin32Window() {
  // Clients that hold the window's object find it disconnected from here on.
  FAccessible.reset();
  if (FHandle) {
    // No more events reach the model from a window being destroyed.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
}

// The frame computed beforehand may differ from what the system draws (a caption
// of another height): correct the outer size until the client area is exact.
void TWin32Window::FitClientArea() {
  RECT client, window;
  if (!GetClientRect(FHandle, &client) || !GetWindowRect(FHandle, &window)) return;
  const TSize size = FScale.ToDevice(TSize{FParams.ClientWidth, FParams.ClientHeight});
  // For example, a device size of 600x450 and a client area of 592x440 give dw = 8 and dh = 10,
  // which are added to the outer size.
  int dw = size.Width - (client.right - client.left);
  int dh = size.Height - (client.bottom - client.top);
  if (dw == 0 && dh == 0) return;
  SetWindowPos(FHandle, nullptr, 0, 0, window.right - window.left + dw, window.bottom - window.top + dh,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::Place() {
  RECT w;
  if (!GetWindowRect(FHandle, &w)) return;
  const int width = w.right - w.left, height = w.bottom - w.top;
  RECT area;
  int x, y;
  // OwnerCenter without an owner falls to the next branch and is centred on the primary monitor.
  if (FParams.Placement == TWindowPlacement::OwnerCenter && FOwner) {
    RECT o;
    GetWindowRect(FOwner, &o);
    x = o.left + ((o.right - o.left) - width) / 2;
    y = o.top + ((o.bottom - o.top) - height) / 2;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(FOwner, MONITOR_DEFAULTTONEAREST), &mi);
    // The owner's monitor's work area clamps the position below; the primary-monitor branch uses
    // the whole monitor.
    area = mi.rcWork;
  } else if (FParams.Placement != TWindowPlacement::Default) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    area = mi.rcMonitor;
    x = area.left + ((area.right - area.left) - width) / 2;
    y = area.top + ((area.bottom - area.top) - height) / 2;
  } else {
    // Default keeps the position the system chose with CW_USEDEFAULT.
    return;
  }
  // Keep the caption reachable.
  x = std::max<int>(area.left, std::min<int>(x, area.right - width));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
  SetWindowPos(FHandle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::Show() {
  // Placed on the first Show only, so later shows keep a position the user chose.
  if (!FPlaced) {
    FPlaced = true;
    Place();
  }
  ShowWindow(FHandle, SW_SHOW);
}

void TWin32Window::Hide() { ShowWindow(FHandle, SW_HIDE); }

void TWin32Window::SetCaption(rtl::StringView caption) { SetWindowTextW(FHandle, AsWide(rtl::String(caption))); }

void TWin32Window::SetEnabled(bool enabled) { EnableWindow(FHandle, enabled ? TRUE : FALSE); }

// Moved to a display of another density: the place the system suggests, the client
// area at the new scale, pictures resampled and texts measured anew.
void TWin32Window::DpiChanged(UINT dpi, const RECT& suggested) {
  // The scale comes first because FitClientArea reads it. The cache is cleared because it holds
  // pictures resampled for the old scale.
  FScale = TDpiScale(static_cast<int>(dpi));
  FPictures.Clear();
  SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  FitClientArea();
  FEvents.ScaleChanged();
  InvalidateRect(FHandle, nullptr, FALSE);
}

void TWin32Window::Invalidate(const TRect& rect) {
  RECT r = ToRECT(FScale.ToDevice(rect));
  InvalidateRect(FHandle, &r, FALSE);
}

void TWin32Window::SetCursor(TCursor cursor) {
  FCursor = cursor;
  // The system asks again on the next move; show the change at once when the
  // pointer is over this window.
  if (PointerPosition() || GetCapture() == FHandle)
    ::SetCursor(LoadCursorW(nullptr, FCursor == crHandPoint ? IDC_HAND : IDC_ARROW));
}

std::optional<TPoint> TWin32Window::PointerPosition() const {
  POINT pt;
  // WindowFromPoint rejects a pointer over another window that covers this one.
  if (!GetCursorPos(&pt) || WindowFromPoint(pt) != FHandle) return std::nullopt;
  if (!ScreenToClient(FHandle, &pt)) return std::nullopt;
  RECT client;
  GetClientRect(FHandle, &client);
  if (!PtInRect(&client, pt)) return std::nullopt;
  return FScale.ToLogical(TPoint{pt.x, pt.y});
}

void TWin32Window::AccessibleFocusChanged(int index) {
  if (FAccessible) FAccessible->FocusChanged(index);
}

// ---- messages

LRESULT CALLBACK TWin32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object and get default
  // handling.
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<TWin32Window*>(cs->lpCreateParams);
    // FHandle is set here because CreateWindowExW has not yet returned it.
    self->FHandle = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The model's events never throw; nothing of ours may cross the system's
  // frames either (that ends a 32-bit process).
  try {
    return self->Message(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT TWin32Window::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased, so the system never paints it between frames.
      return 1;
    case WM_SETCURSOR:
      // Only the client area; on the frame, default handling keeps the system's cursors.
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(LoadCursorW(nullptr, FCursor == crHandPoint ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      // The leave tracking ends with each WM_MOUSELEAVE, so the flag re-arms it once per entry
      // instead of on every move.
      if (!FTrackingLeave) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, FHandle, 0};
        FTrackingLeave = TrackMouseEvent(&tme) != FALSE;
      }
      Pointer(TInputKind::PointerMove, lParam, wParam);
      return 0;
    case WM_MOUSELEAVE: {
      FTrackingLeave = false;
      TInputEvent e;
      e.Kind = TInputKind::PointerLeave;
      e.Shift = KeyShift();
      FEvents.Input(e);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture keeps moves and the release coming when the pointer leaves the window during a
      // drag; a double click arrives as another down.
      SetCapture(FHandle);
      Pointer(TInputKind::PointerDown, lParam, wParam, mbLeft);
      return 0;
    case WM_LBUTTONUP:
      // Released before the model runs a click, which may open a box or a window.
      if (GetCapture() == FHandle) ReleaseCapture();
      Pointer(TInputKind::PointerUp, lParam, wParam, mbLeft);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      Pointer(TInputKind::PointerDown, lParam, wParam, mbRight);
      return 0;
    case WM_RBUTTONUP:
      Pointer(TInputKind::PointerUp, lParam, wParam, mbRight);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      Pointer(TInputKind::PointerDown, lParam, wParam, mbMiddle);
      return 0;
    case WM_MBUTTONUP:
      Pointer(TInputKind::PointerUp, lParam, wParam, mbMiddle);
      return 0;
    case WM_KEYDOWN:
      Key(TInputKind::KeyDown, wParam);
      return 0;
    case WM_KEYUP:
      Key(TInputKind::KeyUp, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      Key(TInputKind::KeyDown, wParam);
      break;  // the system's keys (Alt+F4, Alt+Space) still work
    case WM_SYSKEYUP:
      Key(TInputKind::KeyUp, wParam);
      break;
    case WM_GETOBJECT:
      if (FAccessible)
        if (const std::optional<LRESULT> answer = FAccessible->GetObject(wParam, lParam)) return *answer;
      break;
    case WM_DPICHANGED:
      // The new DPI is in the high word; lParam points to the system's suggested window rectangle.
      DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE: {
      // The model decides; it destroys the window through this object.
      TInputEvent e;
      e.Kind = TInputKind::CloseRequested;
      FEvents.Input(e);
      // Not passed on to default handling, which would destroy the window.
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(FHandle, message, wParam, lParam);
}

void TWin32Window::Pointer(TInputKind kind, LPARAM lParam, WPARAM keys, TMouseButton button) {
  TInputEvent e;
  e.Kind = kind;
  // The short casts keep negative coordinates when a captured pointer is left of or above the
  // client area: 0xFFF6 becomes -10.
  e.Pos = FScale.ToLogical(TPoint{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
  e.Button = button;
  e.Shift = MouseShift(keys);
  FEvents.Input(e);
}

void TWin32Window::Key(TInputKind kind, WPARAM key) {
  TInputEvent e;
  e.Kind = kind;
  // The virtual-key code is passed through unchanged.
  e.Key = static_cast<TKey>(key);
  e.Shift = KeyShift();
  FEvents.Input(e);
}

void TWin32Window::Paint() {
  TPaintDC dc(FHandle);
  if (!dc) return;
  RECT dirty = dc.Dirty();
  // Drawn into a memory bitmap of the whole client area and copied in one go,
  // so nothing flickers.
  const TSize size = FScale.ToDevice(TSize{FParams.ClientWidth, FParams.ClientHeight});
  // The buffer always spans the whole client area, so unpainted parts keep their last content;
  // failing to get it skips this paint.
  if (IsRectEmpty(&dirty) || !FBackBuffer.Ensure(dc.Get(), size.Width, size.Height)) return;
  TMemoryDC mem(CreateCompatibleDC(dc.Get()));
  if (!mem) return;
  TSelection selected(mem.Get(), FBackBuffer.Handle());
  {
    // The inner scope ends the canvases before the copy to the screen.
    TWin32Canvas device(mem.Get(), dirty, FScratch);
    if (FScale.IsIdentity()) {
      FEvents.Paint(device, FromRECT(dirty));
    } else {
      // Each font is swapped for its copy at device height, the same way MeasureTextAt does, so
      // drawn text matches measured text.
      TScaledCanvas canvas(device, FScale, FPictures, [this](const IFont& font) -> const IFont& {
        const auto& f = static_cast<const TWin32Font&>(font);
        return f.AtHeight(FScale.ToDevice(f.Desc().Height));
      });
      // The model gets the logical rectangle that covers the dirty device rectangle.
      FEvents.Paint(canvas, FScale.ToLogicalCover(FromRECT(dirty)));
    }
  }
  // Only the dirty part is copied from the buffer to the window.
  BitBlt(dc.Get(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, mem.Get(), dirty.left,
         dirty.top, SRCCOPY);
}

}  // namespace qor::forms::win32
