// A window's client area as MSAA clients get it (AccessibleObjectFromWindow, as a
// screen reader asks): the model's entries as simple children with role, name,
// verb, screen location and states, the default action handed to the model, focus
// moves announced, and an object that outlives its window answering "not connected".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/win32/win32_widgetset.h"
#include "forms/win32/win32_api.h"

#include <ole2.h>
#include <oleacc.h>

namespace qor::forms::win32 {
namespace {

// Model stub for the accessibility tests: it hands out Entries as they stand and records each
// default-action request in Requests. It answers with the entry's Visible flag, so the hidden
// entry refuses the action. Its indices are zero-based, while MSAA child ids start at 1.
class TEntries final : public IWindowEvents {
 public:
  void Paint(ICanvas&, const TRect&) noexcept override {}
  void Input(const TInputEvent&) noexcept override {}
  std::vector<TAccessibleEntry> AccessibleEntries() noexcept override { return Entries; }
  bool RunAccessibleAction(int index) noexcept override {
    // Recorded before answering, so refused requests also show up in Requests.
    Requests.push_back(index);
    return Entries.at(static_cast<std::size_t>(index)).Visible;
  }
  std::vector<TAccessibleEntry> Entries;
  std::vector<int> Requests;
};

// Every entry gets the same verb and is enabled; only the name, bounds, visibility and focus
// differ between the three entries of the fixture.
TAccessibleEntry Entry(const char16_t* name, TRect bounds, bool visible, bool focused = false) {
  TAccessibleEntry e;
  e.Name = name;
  e.DefaultAction = u"Нажать";
  e.Bounds = bounds;
  e.Visible = visible;
  e.Enabled = true;
  e.Focused = focused;
  return e;
}

// IAccessible picks its target through a VT_I4 VARIANT holding a child id; CHILDID_SELF names the
// client object itself, and ids 1..3 name the entries.
VARIANT Child(long id) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// Owns a BSTR filled through an out-parameter and frees it on scope exit. Text copies by
// SysStringLen, so embedded nulls are kept, and a null BSTR reads as an empty string.
struct TBstr {
  BSTR Value = nullptr;
  ~TBstr() { SysFreeString(Value); }
  std::wstring Text() const { return Value ? std::wstring(Value, SysStringLen(Value)) : std::wstring(); }
};

// Deleter for the unique_ptr, so the COM reference is given back with Release rather than delete.
struct TReleaser {
  void operator()(IUnknown* u) const { u->Release(); }
};

// The focus events this thread's windows send.
std::vector<std::pair<HWND, long>> gFocusEvents;
void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  // Only focus events on client objects are kept; the child id is the one the window reported.
  if (event == EVENT_OBJECT_FOCUS && object == OBJID_CLIENT) gFocusEvents.emplace_back(hwnd, child);
}

class Win32AccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The COM apartment must exist before AccessibleObjectFromWindow is called in Client.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // Entry 1 is visible, entry 2 is hidden, and entry 3 is visible and holds the model's focus.
    Events.Entries = {Entry(u"Брошюра", TRect{10, 20, 110, 80}, true),
                      Entry(u"Установка", TRect{10, 100, 110, 160}, false),
                      Entry(u"Выход", TRect{10, 200, 210, 240}, true, true)};
    TWindowParams p;
    p.ClientWidth = 300;
    p.ClientHeight = 260;
    p.Caption = u"Квиллбокс «ЛОРАНТА»";
    p.Placement = TWindowPlacement::ScreenCenter;
    Window = Ws->CreateWindow(p, Events);
    Window->Show();
    Hwnd = static_cast<HWND>(WindowHandle(*Window));
  }
  void TearDown() override {
    // The IAccessible reference is released first, then the window, then the widgetset, and COM is
    // shut down last.
    Object.reset();
    Window.reset();
    Ws.reset();
    CoUninitialize();
  }
  IAccessible* Client() {
    // The object is fetched once and cached, so every call in a test, including those made after
    // the window is gone, talks to the same object.
    if (!Object) {
      IAccessible* object = nullptr;
      EXPECT_EQ(AccessibleObjectFromWindow(Hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object)),
                S_OK);
      Object.reset(object);
    }
    return Object.get();
  }
  std::wstring Name(long id) {
    TBstr name;
    EXPECT_EQ(Client()->get_accName(Child(id), &name.Value), S_OK) << id;
    return name.Text();
  }
  // Calls any IAccessible getter of the form (VARIANT child, VARIANT* out) through a member
  // pointer, and checks that the answer is a VT_I4; used for role and state.
  long Long(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long id) {
    VARIANT v;
    // Preset to VT_EMPTY, so a getter that leaves the VARIANT untouched fails the vt check instead
    // of leaving an uninitialised value to be read.
    v.vt = VT_EMPTY;
    EXPECT_EQ((Client()->*get)(Child(id), &v), S_OK) << id;
    EXPECT_EQ(v.vt, VT_I4);
    return v.lVal;
  }

  std::unique_ptr<IWidgetset> Ws = CreateWin32Widgetset();
  TEntries Events;
  std::unique_ptr<INativeWindow> Window;
  HWND Hwnd = nullptr;
  std::unique_ptr<IAccessible, TReleaser> Object;
};

TEST_F(Win32AccessibleTest, TheWindowIsNamedByItsCaptionAndItsChildrenAreTheEntries) {
  EXPECT_EQ(Name(CHILDID_SELF), L"Квиллбокс «ЛОРАНТА»");
  EXPECT_EQ(Long(&IAccessible::get_accRole, CHILDID_SELF), ROLE_SYSTEM_CLIENT);
  long count = 0;
  ASSERT_EQ(Client()->get_accChildCount(&count), S_OK);
  // The hidden entry is still counted: 3 children.
  EXPECT_EQ(count, 3);
  // Simple elements: no object of their own.
  IDispatch* child = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(Client()->get_accChild(Child(1), &child), S_FALSE);
  EXPECT_EQ(child, nullptr);

  const wchar_t* names[] = {L"Брошюра", L"Установка", L"Выход"};
  for (long id = 1; id <= 3; ++id) {
    EXPECT_EQ(Name(id), names[id - 1]);
    EXPECT_EQ(Long(&IAccessible::get_accRole, id), ROLE_SYSTEM_PUSHBUTTON) << id;
    TBstr verb;
    EXPECT_EQ(Client()->get_accDefaultAction(Child(id), &verb.Value), S_OK);
    EXPECT_EQ(verb.Text(), L"Нажать");
    // Screen coordinates.
    const TRect& b = Events.Entries[static_cast<std::size_t>(id - 1)].Bounds;
    // The expected location is the entry's client bounds moved to the screen. For entry 1,
    // {10,20,110,80} gives width 100 and height 60 at the client point (10,20) mapped to the
    // screen.
    POINT origin{b.Left, b.Top};
    ClientToScreen(Hwnd, &origin);
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(Client()->accLocation(&left, &top, &width, &height, Child(id)), S_OK);
    EXPECT_EQ((std::vector<long>{left, top, width, height}),
              (std::vector<long>{origin.x, origin.y, b.Width(), b.Height()}))
        << id;
  }
  // Focusable each; the hidden one invisible.
  EXPECT_EQ(Long(&IAccessible::get_accState, 1), STATE_SYSTEM_FOCUSABLE);
  EXPECT_EQ(Long(&IAccessible::get_accState, 2), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE);
  // Focused only while the window has the keyboard focus.
  SetFocus(Hwnd);
  // SetFocus may fail to take when the test process is not in the foreground, so the focus checks
  // run only when the window really got the focus.
  if (GetFocus() == Hwnd) {
    EXPECT_EQ(Long(&IAccessible::get_accState, 3), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    VARIANT focus;
    ASSERT_EQ(Client()->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 3);
  }
  // Ids that name nothing.
  for (long id : {0L + 4, -1L}) {
    TBstr name;
    EXPECT_EQ(Client()->get_accName(Child(id), &name.Value), E_INVALIDARG) << id;
  }
}

TEST_F(Win32AccessibleTest, HitTestAndNavigationFindTheEntries) {
  // Client point (60,50) lies inside entry 1's bounds {10,20,110,80}.
  POINT p{60, 50};
  ClientToScreen(Hwnd, &p);
  VARIANT hit;
  ASSERT_EQ(Client()->accHitTest(p.x, p.y, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, 1);
  // Where only the hidden entry lies: the client area itself.
  p = POINT{60, 130};
  ClientToScreen(Hwnd, &p);
  ASSERT_EQ(Client()->accHitTest(p.x, p.y, &hit), S_OK);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);

  VARIANT to;
  ASSERT_EQ(Client()->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &to), S_OK);
  EXPECT_EQ(to.lVal, 1);
  // Navigation from the hidden entry 2 still moves on by id, to 3.
  ASSERT_EQ(Client()->accNavigate(NAVDIR_NEXT, Child(2), &to), S_OK);
  EXPECT_EQ(to.lVal, 3);
  EXPECT_EQ(Client()->accNavigate(NAVDIR_NEXT, Child(3), &to), S_FALSE);
  EXPECT_EQ(to.vt, VT_EMPTY);
}

TEST_F(Win32AccessibleTest, TheDefaultActionIsHandedToTheModel) {
  // Child 3 reaches the model as index 2. Child 2 reaches it as index 1 and is refused, while
  // CHILDID_SELF never reaches the model, which leaves Requests at {2, 1}.
  EXPECT_EQ(Client()->accDoDefaultAction(Child(3)), S_OK);
  // Refused by the model (the hidden one): the client learns it.
  EXPECT_EQ(Client()->accDoDefaultAction(Child(2)), E_FAIL);
  EXPECT_EQ(Client()->accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Events.Requests, (std::vector<int>{2, 1}));
}

TEST_F(Win32AccessibleTest, FocusMovesAreAnnouncedForTheEntrysChildId) {
  gFocusEvents.clear();
  // The hook watches this process only, out of context and without a module, so its events are
  // delivered through this thread's message queue.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocusEvent,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  // The window is told model indices; the events must carry child ids one higher: 0 gives 1, 2
  // gives 3.
  Window->AccessibleFocusChanged(0);
  Window->AccessibleFocusChanged(2);
  // Out-of-context events arrive through this thread's queue.
  MSG msg;
  // Waits at most 100 rounds of up to 100 ms each, pumping messages so that OnFocusEvent runs, and
  // stops as soon as both events are in.
  for (int i = 0; i < 100 && gFocusEvents.size() < 2; ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  UnhookWinEvent(hook);
  EXPECT_EQ(gFocusEvents, (std::vector<std::pair<HWND, long>>{{Hwnd, 1}, {Hwnd, 3}}));
}

TEST_F(Win32AccessibleTest, AnObjectHeldPastItsWindowAnswersNotConnected) {
  IAccessible* client = Client();
  long count = 0;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  // Object still holds the reference it got from Client, so the calls below go to an object whose
  // window is gone.
  Window.reset();
  EXPECT_EQ(client->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  TBstr name;
  EXPECT_EQ(client->get_accName(Child(1), &name.Value), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(client->accDoDefaultAction(Child(1)), CO_E_OBJNOTCONNECTED);
  long left, top, width, height;
  EXPECT_EQ(client->accLocation(&left, &top, &width, &height, Child(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
  // None of the refused calls reached the model.
  EXPECT_TRUE(Events.Requests.empty());
}

}  // namespace
}  // namespace qor::forms::win32
