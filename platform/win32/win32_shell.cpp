#include <windows.h>

// clang-format off
#include "platform/win32/win32_shell.h"
#include <shellapi.h>
// clang-format on

#include <string>

#include "platform/win32/wide.h"

namespace qor::platform::win32 {

namespace {

using TShellExecuteW = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// The shell is loaded at the first "open", from the system folder: only a click
// needs it, and nothing of it belongs before the first window. It stays loaded.
TShellExecuteW ShellExecuteFunction() {
  static const TShellExecuteW function = []() -> TShellExecuteW {
    wchar_t folder[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, n) + L"\\shell32.dll";
    HMODULE shell = ::LoadLibraryW(path.c_str());
    if (!shell) return nullptr;
    return reinterpret_cast<TShellExecuteW>(reinterpret_cast<void*>(::GetProcAddress(shell, "ShellExecuteW")));
  }();
  return function;
}

}  // namespace

std::intptr_t TWin32Shell::Execute(rtl::StringView verb, rtl::StringView file,
                                   const std::optional<rtl::String>& parameters,
                                   const std::optional<rtl::String>& directory, int showCmd) {
  const TShellExecuteW execute = ShellExecuteFunction();
  // ShellExecuteW's own answer for a system out of resources: a failure (at most 32).
  if (!execute) return 0;
  const rtl::String v{verb}, f{file};
  const HINSTANCE r =
      execute(nullptr, AsWide(v.c_str()), AsWide(f.c_str()), parameters ? AsWide(parameters->c_str()) : nullptr,
              directory ? AsWide(directory->c_str()) : nullptr, showCmd);
  return reinterpret_cast<std::intptr_t>(r);
}

}  // namespace qor::platform::win32
