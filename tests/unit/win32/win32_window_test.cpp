// The Win32 widgetset's windows and loop: frame and size, owner and placement,
// input handed to the model as plain events, posted callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/win32/win32_widgetset.h"
#include "forms/win32/win32_api.h"

namespace qor::forms::win32 {
namespace {

// Model stub that records every dirty rectangle it is asked to paint and every input event, and
// counts scale changes.
class TRecorder final : public IWindowEvents {
 public:
  void Paint(ICanvas&, const TRect& dirty) noexcept override { Paints.push_back(dirty); }
  void Input(const TInputEvent& event) noexcept override { Inputs.push_back(event); }
  void ScaleChanged() noexcept override { ++ScaleChanges; }
  std::vector<TRect> Paints;
  std::vector<TInputEvent> Inputs;
  int ScaleChanges = 0;
};

HWND Hwnd(const INativeWindow& w) { return static_cast<HWND>(WindowHandle(w)); }

TSize ClientSize(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return TSize{r.right - r.left, r.bottom - r.top};
}

// The integer midpoint rounds toward zero, so the centring checks allow one pixel either way.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class Win32WindowTest : public ::testing::Test {
 protected:
  // Main windows are centred on the screen and report to MainEvents; the default client size is
  // 887 by 591.
  std::unique_ptr<INativeWindow> MakeMain(int w = 887, int h = 591) {
    TWindowParams p;
    p.Kind = TWindowKind::Main;
    p.ClientWidth = w;
    p.ClientHeight = h;
    p.Caption = u"Квиллбокс «ЛОРАНТА»";
    p.Placement = TWindowPlacement::ScreenCenter;
    return Ws->CreateWindow(p, MainEvents);
  }
  // The tool window is owned by the window given, has no taskbar button, is centred over its owner
  // and reports to ToolEvents.
  std::unique_ptr<INativeWindow> MakeTool(INativeWindow& owner) {
    TWindowParams p;
    p.Kind = TWindowKind::Tool;
    p.Owner = &owner;
    p.ClientWidth = 601;
    p.ClientHeight = 400;
    p.Caption = u"Презентацiйнi матерiали на CD";
    p.TaskbarButton = false;
    p.Placement = TWindowPlacement::OwnerCenter;
    return Ws->CreateWindow(p, ToolEvents);
  }
  // Runs what is queued for this thread's windows.
  static void Pump() {
    // Drains the queue without waiting; it returns as soon as no message is left.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Declared before the recorders, so it outlives none of the windows that tests create as locals,
  // since those are destroyed at the end of each test body.
  std::unique_ptr<IWidgetset> Ws = CreateWin32Widgetset();
  TRecorder MainEvents, ToolEvents;
};

// The system moves a per-monitor-aware window to a display of 144 DPI: it takes the
// suggested place, its client area is the layout's scaled by the one rule, the model
// is told, and input comes back in layout pixels.
TEST_F(Win32WindowTest, ADensityChangeRescalesTheWindowAndItsInput) {
  auto main = MakeMain(200, 100);
  auto tool = MakeTool(*main);
  HWND h = Hwnd(*tool);
  // Before any change, the tool window has the default scale.
  ASSERT_EQ(tool->Scale(), TDpiScale());
  RECT suggested;
  GetWindowRect(h, &suggested);
  // The suggested rectangle is moved by (10,20) so that the position check can tell the suggestion
  // was taken.
  OffsetRect(&suggested, 10, 20);
  SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(tool->Scale(), TDpiScale(144));
  // The layout is 601x400 at 1.5 times: 601 × 144 / 96 = 901.5, which comes out as 902, and 400
  // gives exactly 600. The size is computed from the layout rather than taken from the suggested
  // rectangle.
  EXPECT_EQ(ClientSize(h), (TSize{902, 600}));
  RECT now;
  GetWindowRect(h, &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(ToolEvents.ScaleChanges, 1);
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(901, 599));
  SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(901, 599));
  ASSERT_FALSE(ToolEvents.Inputs.empty());
  // Device point (901,599) divided by 1.5 is (600.67, 399.33), and the test expects (600,399), the
  // values rounded down.
  EXPECT_EQ(ToolEvents.Inputs.back().Pos, (TPoint{600, 399}));
}

TEST_F(Win32WindowTest, MainWindowHasAFixedFrameAndTheExactClientArea) {
  auto main = MakeMain();
  HWND h = Hwnd(*main);
  EXPECT_EQ(ClientSize(h), (TSize{887, 591}));
  const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  // A fixed frame: no resizing border and no minimise or maximise buttons.
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(ex & WS_EX_APPWINDOW);  // the taskbar button
  EXPECT_FALSE(ex & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);
  wchar_t caption[64] = {};
  GetWindowTextW(h, caption, 64);
  EXPECT_STREQ(caption, L"Квиллбокс «ЛОРАНТА»");
  main->SetCaption(u"Квиллбокс");
  GetWindowTextW(h, caption, 64);
  EXPECT_STREQ(caption, L"Квиллбокс");

  // Centred on the primary screen when first shown.
  main->Show();
  EXPECT_TRUE(IsWindowVisible(h));
  RECT w;
  GetWindowRect(h, &w);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  // Centring is checked only when the window fits across the primary screen.
  if (mi.rcMonitor.right - mi.rcMonitor.left >= w.right - w.left) {
    EXPECT_NEAR(Centre(w).x, Centre(mi.rcMonitor).x, 1);
    EXPECT_NEAR(Centre(w).y, Centre(mi.rcMonitor).y, 1);
  }
  main->Hide();
  EXPECT_FALSE(IsWindowVisible(h));
  main.reset();
  // Destroying the object destroys its native window.
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(Win32WindowTest, ToolWindowIsOwnedAndCentredOverItsOwner) {
  auto main = MakeMain();
  main->Show();
  auto tool = MakeTool(*main);
  HWND t = Hwnd(*tool);
  EXPECT_EQ(ClientSize(t), (TSize{601, 400}));
  EXPECT_EQ(GetWindow(t, GW_OWNER), Hwnd(*main));
  const LONG_PTR style = GetWindowLongPtrW(t, GWL_STYLE);
  // The tool-window extended style, which the main window must not have.
  EXPECT_TRUE(GetWindowLongPtrW(t, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  tool->Show();
  RECT o, w;
  GetWindowRect(Hwnd(*main), &o);
  GetWindowRect(t, &w);
  EXPECT_NEAR(Centre(w).x, Centre(o).x, 1);
  EXPECT_NEAR(Centre(w).y, Centre(o).y, 1);
  // The owner is destroyed after what it owns (the model's order).
  tool.reset();
  EXPECT_FALSE(IsWindow(t));
  EXPECT_TRUE(IsWindow(Hwnd(*main)));
}

TEST_F(Win32WindowTest, InputReachesTheModelAsPlainEvents) {
  auto main = MakeMain(200, 100);
  HWND h = Hwnd(*main);
  SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
  // MK_SHIFT together with MK_LBUTTON must come through as both ssShift and ssLeft.
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(11, 21));
  SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(12, 22));
  SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(13, 23));
  SendMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessageW(h, WM_KEYUP, VK_ESCAPE, 0);
  SendMessageW(h, WM_MOUSELEAVE, 0, 0);
  // Each of the seven messages gives exactly one event, in the order sent.
  ASSERT_EQ(MainEvents.Inputs.size(), 7u);
  const auto& e = MainEvents.Inputs;
  EXPECT_EQ(e[0].Kind, TInputKind::PointerMove);
  EXPECT_EQ(e[0].Pos, (TPoint{10, 20}));
  EXPECT_EQ(e[1].Kind, TInputKind::PointerDown);
  EXPECT_EQ(e[1].Button, mbLeft);
  EXPECT_EQ(e[1].Pos, (TPoint{11, 21}));
  EXPECT_TRUE(e[1].Shift.Contains(ssShift));
  EXPECT_TRUE(e[1].Shift.Contains(ssLeft));
  EXPECT_EQ(e[2].Kind, TInputKind::PointerUp);
  EXPECT_EQ(e[2].Button, mbLeft);
  EXPECT_NE(GetCapture(), h);  // released before the model runs the click
  EXPECT_EQ(e[3].Kind, TInputKind::PointerDown);
  EXPECT_EQ(e[3].Button, mbRight);
  EXPECT_EQ(e[4].Kind, TInputKind::KeyDown);
  // The key code is passed on as is: VK_ESCAPE is 27.
  EXPECT_EQ(e[4].Key, 27);
  EXPECT_EQ(e[5].Kind, TInputKind::KeyUp);
  EXPECT_EQ(e[5].Key, 27);
  EXPECT_EQ(e[6].Kind, TInputKind::PointerLeave);

  // Closing is the model's decision: the window stays until the object goes.
  SendMessageW(h, WM_CLOSE, 0, 0);
  // WM_CLOSE becomes a CloseRequested event, the eighth one.
  ASSERT_EQ(MainEvents.Inputs.size(), 8u);
  EXPECT_EQ(MainEvents.Inputs.back().Kind, TInputKind::CloseRequested);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(Win32WindowTest, CursorOverTheClientAreaIsTheOneTheModelSet) {
  auto main = MakeMain(200, 100);
  HWND h = Hwnd(*main);
  main->SetCursor(crHandPoint);
  // Returning TRUE tells the system the cursor was set. crHandPoint must map to the system hand
  // and crDefault to the arrow.
  EXPECT_EQ(SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  main->SetCursor(crDefault);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(Win32WindowTest, PaintsWhatWasInvalidated) {
  auto main = MakeMain(200, 100);
  main->Show();
  // UpdateWindow delivers WM_PAINT at once, so no message pump is needed; the first paint covers
  // the whole 200x100 client area.
  UpdateWindow(Hwnd(*main));
  ASSERT_FALSE(MainEvents.Paints.empty());
  EXPECT_EQ(MainEvents.Paints.back(), (TRect{0, 0, 200, 100}));
  main->Invalidate(TRect{10, 10, 20, 30});
  UpdateWindow(Hwnd(*main));
  // After an Invalidate, only the invalidated rectangle is reported as dirty.
  EXPECT_EQ(MainEvents.Paints.back(), (TRect{10, 10, 20, 30}));
}

TEST_F(Win32WindowTest, DisablingTheWindow) {
  auto main = MakeMain(200, 100);
  main->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(Hwnd(*main)));
  main->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(Hwnd(*main)));
}

TEST_F(Win32WindowTest, PostedCallbacksRunInOrderAfterTheCurrentEvent) {
  std::string order;
  Ws->Post([&] {
    order += 'a';
    // Posted from a callback: runs after those already queued.
    Ws->Post([&] {
      order += 'd';
      Ws->Quit();
    });
  });
  Ws->Post([&] { order += 'b'; });
  Ws->Post([&] { order += 'c'; });
  // Posting runs nothing; the callbacks wait for Run.
  EXPECT_EQ(order, "");
  Ws->Run();
  // a, b and c were queued before Run; d was queued from inside a, so it runs after c, and its
  // Quit ends the loop.
  EXPECT_EQ(order, "abcd");

  // Quit before Run: the loop returns at once, and the next one runs again.
  Ws->Quit();
  // Quit called before Run makes this Run return at once, without leaving a quit pending for the
  // next loop.
  Ws->Run();
  Ws->Post([&] {
    order += 'e';
    Ws->Quit();
  });
  // This loop runs until e calls Quit, which shows the earlier Quit was used up.
  Ws->Run();
  EXPECT_EQ(order, "abcde");
}

}  // namespace
}  // namespace qor::forms::win32
