/*
 * Serves an IAccessible for a window's client area whose children are the model's entries, with
 * child id i + 1 for entry i. TAccessibleServer creates one TAccessibleClient on the first
 * client-area request and hands it out through LresultFromObject. The client asks
 * IWindowEvents::AccessibleEntries afresh on each call, so counts, names and bounds follow the
 * model as it is now. What the model cannot answer about the client area itself (its parent, its
 * own state, navigation away from it) goes to the system's standard client object. When the server
 * is destroyed it disconnects the client; holders of the object then get CO_E_OBJNOTCONNECTED
 * until they release it.
 */
#include "forms/win32/win32_accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <type_traits>
#include <vector>

#include "platform/win32/wide.h"

namespace qor::forms::win32 {

using platform::win32::AsWide;

namespace {

// The system's accessibility library and the string allocator it hands strings
// back with, loaded when the first client asks: a window nobody inspects pays
// nothing for them at start-up.
struct TOleacc {
  // Filled from the loaded modules; Oleacc hands the struct out only when all three were found.
  decltype(&::LresultFromObject) LresultFromObject = nullptr;
  decltype(&::CreateStdAccessibleObject) CreateStdAccessibleObject = nullptr;
  decltype(&::SysAllocString) SysAllocString = nullptr;
};

const TOleacc* Oleacc() {
  // A function-local static, loaded once on the first call; later calls reuse the result,
  // including a failed one.
  static const TOleacc loaded = [] {
    TOleacc o;
    HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE oleaut = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // With either module missing, every pointer stays null and Oleacc returns null from then on.
    if (!oleacc || !oleaut) return o;
    // Casts GetProcAddress's result through void* to the exact pointer type of the field it fills.
    auto find = [](HMODULE module, const char* name, auto& function) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          reinterpret_cast<void*>(GetProcAddress(module, name)));
    };
    find(oleacc, "LresultFromObject", o.LresultFromObject);
    find(oleacc, "CreateStdAccessibleObject", o.CreateStdAccessibleObject);
    find(oleaut, "SysAllocString", o.SysAllocString);
    return o;
  }();
  return loaded.LresultFromObject && loaded.CreateStdAccessibleObject && loaded.SysAllocString ? &loaded : nullptr;
}

long RoleOf(TAccessibleRole role) {
  switch (role) {
    case TAccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
  }
  return ROLE_SYSTEM_CLIENT;
}

void SetEmpty(VARIANT* v) { v->vt = VT_EMPTY; }

void SetChild(VARIANT* v, long id) {
  v->vt = VT_I4;
  v->lVal = id;
}

}  // namespace

// The client area's IAccessible. Children are simple elements: child id i + 1 is
// entry i of the model.
class TAccessibleClient final : public IAccessible {
 public:
  TAccessibleClient(HWND window, IWindowEvents& events, const TDpiScale& scale)
      : FWindow(window), FEvents(&events), FScale(&scale) {
    // Only GetObject constructs this, after checking that Oleacc is non-null, so the dereference
    // finds the function. FStandard may still stay null if creation fails, and each use of it
    // checks.
    Oleacc()->CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&FStandard));
  }
  TAccessibleClient(const TAccessibleClient&) = delete;
  TAccessibleClient& operator=(const TAccessibleClient&) = delete;

  // The window is going: from now on every call fails as for a vanished object.
  void Disconnect() {
    // Clearing FEvents is what the model-reading methods test, directly or through Lookup.
    // Releasing FStandard here gives the system object back at once, not when the last client lets
    // go.
    FEvents = nullptr;
    FScale = nullptr;
    FWindow = nullptr;
    if (FStandard) FStandard->Release();
    FStandard = nullptr;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch and IUnknown, so one pointer answers all three.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&FReferences)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&FReferences);
    // The last release disconnects again (a no-op after the server did) and deletes. The
    // destructor is private, so this is the only way the object goes away.
    if (left == 0) {
      Disconnect();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch: MSAA clients call the methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // Zero type infos: there is no type library, and callers use the vtable.
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!FEvents) return CO_E_OBJNOTCONNECTED;
    return FStandard ? FStandard->get_accParent(parent) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    if (!FEvents) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<long>(FEvents->AccessibleEntries().size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    TAccessibleEntry entry;
    // A valid child answers S_FALSE with no object, as a simple element should; CHILDID_SELF is
    // refused as invalid.
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr) || hr == S_FALSE) return FAILED(hr) ? hr : E_INVALIDARG;
    return S_FALSE;  // a simple element: it has no object of its own
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name, [this](const TAccessibleEntry* e) {
      if (e) return e->Name;
      // The window's own name is its caption.
      std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(FWindow)) + 1);
      // A failed read counts as zero characters, which gives an empty name and S_FALSE from Text.
      const int n = GetWindowTextW(FWindow, text.data(), static_cast<int>(text.size()));
      return platform::win32::StringFromWide(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return NoText(child, value); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return NoText(child, text); }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    SetEmpty(role);
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr)) return hr;
    SetChild(role, hr == S_FALSE ? ROLE_SYSTEM_CLIENT : RoleOf(entry.Role));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    SetEmpty(state);
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr)) return hr;
    // The client area's own state comes from the standard object.
    if (hr == S_FALSE) return FStandard ? FStandard->get_accState(child, state) : DISP_E_MEMBERNOTFOUND;
    // The model marks its focused entry even when the window is inactive, so FOCUSED also needs
    // the keyboard focus on this window.
    long bits = STATE_SYSTEM_FOCUSABLE;
    if (entry.Focused && GetFocus() == FWindow) bits |= STATE_SYSTEM_FOCUSED;
    if (!entry.Visible) bits |= STATE_SYSTEM_INVISIBLE;
    if (!entry.Enabled) bits |= STATE_SYSTEM_UNAVAILABLE;
    SetChild(state, bits);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return NoText(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return FEvents ? DISP_E_MEMBERNOTFOUND : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return NoText(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    SetEmpty(focus);
    if (!FEvents) return CO_E_OBJNOTCONNECTED;
    // Without the keyboard focus on this window, nothing inside it has focus.
    if (GetFocus() != FWindow) return S_FALSE;
    const std::vector<TAccessibleEntry> entries = FEvents->AccessibleEntries();
    // The first visible focused entry wins; with none, the client area itself reports the focus.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Focused && entries[i].Visible) {
        SetChild(focus, static_cast<long>(i + 1));
        return S_OK;
      }
    SetChild(focus, CHILDID_SELF);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    SetEmpty(selection);
    return FEvents ? DISP_E_MEMBERNOTFOUND : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (action) *action = nullptr;
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr)) return hr;
    // An entry's verb goes through Text, which resolves the child again; an empty verb gives
    // S_FALSE.
    if (hr == S_FALSE) return DISP_E_MEMBERNOTFOUND;
    return Text(child, action, [](const TAccessibleEntry* e) { return e ? e->DefaultAction : rtl::String(); });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT child) override {
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    // There is no selection, but an invalid child still reports its lookup error first.
    return FAILED(hr) ? hr : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr)) return hr;
    RECT r{};
    // The client rectangle for the window itself, or the entry's layout bounds mapped to device
    // pixels. Both are client coordinates, and only the origin is converted to screen.
    if (hr == S_FALSE) {
      GetClientRect(FWindow, &r);
    } else {
      const TRect device = FScale->ToDevice(entry.Bounds);
      r = RECT{device.Left, device.Top, device.Right, device.Bottom};
    }
    POINT origin{r.left, r.top};
    if (!ClientToScreen(FWindow, &origin)) return E_FAIL;
    *left = origin.x;
    *top = origin.y;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    SetEmpty(end);
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(start, entry);
    if (FAILED(hr)) return hr;
    // Lookup has already failed if disconnected, so FEvents is valid here.
    const long count = static_cast<long>(FEvents->AccessibleEntries().size());
    long to = 0;
    // From the window, first and last child are 1 and count; other directions leave the client
    // object through the standard one. Between siblings with 3 entries, NEXT from child 3 and
    // PREVIOUS from child 1 both give 0.
    if (hr == S_FALSE) {
      if (direction == NAVDIR_FIRSTCHILD) to = count > 0 ? 1 : 0;
      else if (direction == NAVDIR_LASTCHILD) to = count;
      else return FStandard ? FStandard->accNavigate(direction, start, end) : S_FALSE;
    } else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) {
      to = start.lVal < count ? start.lVal + 1 : 0;
    } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) {
      to = start.lVal - 1;
    } else if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
      return E_INVALIDARG;  // a simple element has no children
    }
    // Zero means no such sibling, or a direction not handled for a child (such as left or right):
    // S_FALSE with an empty end.
    if (to <= 0) return S_FALSE;
    SetChild(end, to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    SetEmpty(hit);
    if (!FEvents) return CO_E_OBJNOTCONNECTED;
    POINT p{x, y};
    RECT client{};
    // A point outside the client area is not this object's.
    if (!ScreenToClient(FWindow, &p) || !GetClientRect(FWindow, &client) || !PtInRect(&client, p)) return S_FALSE;
    const std::vector<TAccessibleEntry> entries = FEvents->AccessibleEntries();
    // The device point is mapped back to layout pixels to match the entries' bounds. Hidden
    // entries never hit, overlapping entries resolve to the earlier one, and no match answers the
    // client area itself.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Visible && entries[i].Bounds.Contains(FScale->ToLogical(TPoint{p.x, p.y}))) {
        SetChild(hit, static_cast<long>(i + 1));
        return S_OK;
      }
    SetChild(hit, CHILDID_SELF);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) return DISP_E_MEMBERNOTFOUND;
    // Child id n is entry n - 1. The model runs the action later, and a refusal (hidden, disabled,
    // a box open) becomes E_FAIL.
    return FEvents->RunAccessibleAction(static_cast<int>(child.lVal - 1)) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~TAccessibleClient() = default;

  // S_OK with the entry for a child id, S_FALSE for CHILDID_SELF, or the error.
  HRESULT Lookup(const VARIANT& child, TAccessibleEntry& entry) const {
    // Each lookup fetches the whole list again. For example, with 2 entries, ids 1 and 2 are
    // entries, 0 is CHILDID_SELF, and 3 or a negative id is E_INVALIDARG.
    if (!FEvents) return CO_E_OBJNOTCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) return S_FALSE;
    std::vector<TAccessibleEntry> entries = FEvents->AccessibleEntries();
    if (child.lVal < 1 || child.lVal > static_cast<long>(entries.size())) return E_INVALIDARG;
    entry = std::move(entries[static_cast<std::size_t>(child.lVal - 1)]);
    return S_OK;
  }
  template <class Get>
  HRESULT Text(const VARIANT& child, BSTR* out, Get get) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    if (FAILED(hr)) return hr;
    // get receives the entry for a child and null for the window itself; an empty text gives
    // S_FALSE and no string.
    const rtl::String text = get(hr == S_OK ? &entry : nullptr);
    if (text.empty()) return S_FALSE;
    *out = Oleacc()->SysAllocString(AsWide(text));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // For properties that neither entries nor the window have: S_FALSE for a valid child, the lookup
  // error for an invalid one.
  HRESULT NoText(const VARIANT& child, BSTR* out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    TAccessibleEntry entry;
    const HRESULT hr = Lookup(child, entry);
    return FAILED(hr) ? hr : S_FALSE;
  }

  // Starts at 1 for the server's own reference, which ~TAccessibleServer drops.
  LONG FReferences = 1;
  HWND FWindow;
  // Null once disconnected.
  IWindowEvents* FEvents;
  const TDpiScale* FScale;  // the window's; null with FEvents
  IAccessible* FStandard = nullptr;  // the system's client object: parent, own state, other directions
};

// Disconnects before releasing, so a client still holding the object gets CO_E_OBJNOTCONNECTED
// instead of reaching a window and model that are going away.
TAccessibleServer::~TAccessibleServer() {
  if (!FClient) return;
  FClient->Disconnect();
  FClient->Release();
}

std::optional<LRESULT> TAccessibleServer::GetObject(WPARAM wParam, LPARAM lParam) {
  // Only the client area is served; any other object id gets the default answer.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return std::nullopt;
  const TOleacc* oleacc = Oleacc();
  if (!oleacc) return std::nullopt;
  // Made once and kept for the window's life; LresultFromObject takes its own reference for the
  // caller.
  if (!FClient) FClient = new TAccessibleClient(FWindow, FEvents, FScale);
  // Negative: the system could not hand the object over; the default answer then.
  const LRESULT result = oleacc->LresultFromObject(__uuidof(IAccessible), wParam, FClient);
  if (result < 0) return std::nullopt;
  return result;
}

void TAccessibleServer::FocusChanged(int index) {
  // Child id index + 1 follows the client's numbering, so a client asking back about that child
  // finds entry index.
  NotifyWinEvent(EVENT_OBJECT_FOCUS, FWindow, OBJID_CLIENT, index + 1);
}

}  // namespace qor::forms::win32
