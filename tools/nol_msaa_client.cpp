// nol_msaa_client: reads a form's window as a screen reader does, through MSAA
// (AccessibleObjectFromWindow, OBJID_CLIENT), for the Windows end-to-end tests.
//   nol_msaa_client [--class CLASS]                 lists the window and its children
//   nol_msaa_client [--class CLASS] --invoke NAME   runs the default action of the
//                                                   child named NAME
// The window is the first visible top-level window of CLASS ("QorForm" by default)
// that has no owner. The listing is UTF-8, one line each:
//   window<TAB>NAME
//   ROLE<TAB>NAME<TAB>LEFT,TOP,WIDTH,HEIGHT<TAB>STATES<TAB>DEFAULT ACTION
// ROLE is "pushbutton", "client" or the role's number; STATES are the words
// focusable, focused, invisible and unavailable, separated by "|". Screen coordinates.
// Exit codes: 0 done, 2 bad arguments, 3 no window, 4 no accessible object,
// 5 no child of that name, 6 the action was refused.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

void Print(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Fail(int code, const std::string& message) {
  DWORD written = 0;
  const std::string text = "nol_msaa_client: " + message + "\n";
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return code;
}

struct TFind {
  std::wstring Class;
  HWND Found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<TFind*>(param);
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (find->Class == cls && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
    find->Found = window;
    return FALSE;
  }
  return TRUE;
}

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::wstring Text(IAccessible* object, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  BSTR text = nullptr;
  std::wstring result;
  if ((object->*get)(Child(id), &text) == S_OK && text) result.assign(text, SysStringLen(text));
  SysFreeString(text);
  return result;
}

long Number(IAccessible* object, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
  VARIANT v;
  VariantInit(&v);
  if ((object->*get)(Child(id), &v) != S_OK || v.vt != VT_I4) {
    VariantClear(&v);
    return -1;
  }
  return v.lVal;
}

std::string RoleName(long role) {
  switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return "pushbutton";
    case ROLE_SYSTEM_CLIENT: return "client";
    default: return std::to_string(role);
  }
}

std::string StateNames(long state) {
  std::string names;
  const std::pair<long, const char*> known[] = {{STATE_SYSTEM_FOCUSABLE, "focusable"},
                                                {STATE_SYSTEM_FOCUSED, "focused"},
                                                {STATE_SYSTEM_INVISIBLE, "invisible"},
                                                {STATE_SYSTEM_UNAVAILABLE, "unavailable"}};
  for (const auto& [bit, name] : known)
    if (state >= 0 && (state & bit)) {
      if (!names.empty()) names += '|';
      names += name;
    }
  return names;
}

// The simple children's ids (what AccessibleChildren hands out as VT_I4).
std::vector<long> ChildIds(IAccessible* object) {
  long count = 0;
  if (object->get_accChildCount(&count) != S_OK || count <= 0) return {};
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  long obtained = 0;
  if (FAILED(AccessibleChildren(object, 0, count, children.data(), &obtained))) return {};
  std::vector<long> ids;
  for (long i = 0; i < obtained; ++i) {
    if (children[static_cast<std::size_t>(i)].vt == VT_I4) ids.push_back(children[static_cast<std::size_t>(i)].lVal);
    VariantClear(&children[static_cast<std::size_t>(i)]);
  }
  return ids;
}

int Run(IAccessible* object, const std::wstring& invoke) {
  if (!invoke.empty()) {
    for (long id : ChildIds(object)) {
      if (Text(object, id, &IAccessible::get_accName) != invoke) continue;
      const HRESULT hr = object->accDoDefaultAction(Child(id));
      if (FAILED(hr)) return Fail(6, "the default action was refused: " + std::to_string(hr));
      Print("invoked\t" + Utf8(invoke));
      return 0;
    }
    return Fail(5, "no child named " + Utf8(invoke));
  }
  Print("window\t" + Utf8(Text(object, CHILDID_SELF, &IAccessible::get_accName)));
  for (long id : ChildIds(object)) {
    long left = 0, top = 0, width = 0, height = 0;
    object->accLocation(&left, &top, &width, &height, Child(id));
    Print(RoleName(Number(object, id, &IAccessible::get_accRole)) + "\t" +
          Utf8(Text(object, id, &IAccessible::get_accName)) + "\t" + std::to_string(left) + "," +
          std::to_string(top) + "," + std::to_string(width) + "," + std::to_string(height) + "\t" +
          StateNames(Number(object, id, &IAccessible::get_accState)) + "\t" +
          Utf8(Text(object, id, &IAccessible::get_accDefaultAction)));
  }
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return Fail(2, "no command line");
  TFind find{L"QorForm"};
  std::wstring invoke;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--class" && i + 1 < argc) find.Class = argv[++i];
    else if (arg == L"--invoke" && i + 1 < argc) invoke = argv[++i];
    else return Fail(2, "usage: nol_msaa_client [--class CLASS] [--invoke NAME]");
  }
  LocalFree(argv);

  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&find));
  if (!find.Found) return Fail(3, "no visible window of class " + Utf8(find.Class));
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail(4, "COM is not available");
  IAccessible* object = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(find.Found, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&object));
  int code = 4;
  if (SUCCEEDED(hr) && object) {
    code = Run(object, invoke);
    object->Release();
  } else {
    Fail(4, "no accessible object: " + std::to_string(hr));
  }
  CoUninitialize();
  return code;
}
