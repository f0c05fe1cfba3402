// The Windows baseline of bench_first_paint_wine: a bare Win32 window of the
// launcher's size (887 x 591 client area, the launcher's window styles, white)
// that reports its first paint the way the launcher does: with NOL_FIRST_PAINT
// naming a file, a message posted from the first WM_PAINT flushes GDI and then
// writes that file under a temporary name and renames it over the real one.
// Linked statically like the launcher, and nothing else: no platform layer, no
// form model.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr wchar_t kClass[] = L"BareWindow";
constexpr UINT kAfterFirstPaint = WM_APP + 1;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr int kClientWidth = 887;
constexpr int kClientHeight = 591;

bool g_painted = false;

std::wstring Widen(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  return wide;
}

void WriteMarker() {
  const char* path = std::getenv("NOL_FIRST_PAINT");
  if (path == nullptr || *path == '\0') return;
  const std::wstring target = Widen(path);
  const std::wstring temp = target + L".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  static constexpr char kText[] = "887x591\nbare window\n";
  DWORD written = 0;
  const BOOL ok = WriteFile(file, kText, sizeof kText - 1, &written, nullptr);
  CloseHandle(file);
  if (!ok || written != sizeof kText - 1 || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
    DeleteFileW(temp.c_str());
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(hwnd, &ps);
      if (!g_painted) {
        g_painted = true;
        PostMessageW(hwnd, kAfterFirstPaint, 0, 0);
      }
      return 0;
    }
    case kAfterFirstPaint:
      GdiFlush();
      WriteMarker();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  if (!RegisterClassExW(&wc)) return 1;
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, kStyle, FALSE, WS_EX_APPWINDOW);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, kClass, L"bare window", kStyle,
                              (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                              width, height, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
