/*
 * Starts child processes, waits for them to reach input idle, and recovers the program's
 * arguments. Create wraps the returned process and thread handles in owners from two separate
 * private handle sources. Arguments prefers the C runtime's split and falls back to the platform's
 * own parser.
 */
#include <windows.h>

#include "platform/command_line.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_process.h"

// The C runtime's own split of the command line (msvcrt).
extern "C" {
struct nol_startupinfo {
  int newmode;
};
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int glob, nol_startupinfo* info);
}

namespace qor::platform::win32 {

bool TWin32Processes::Create(char16_t* commandLine, bool inheritHandles, std::uint32_t creationFlags,
                             const TStartupInfo& startup, TProcessInformation& info) {
  STARTUPINFOW si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = startup.Flags;
  si.wShowWindow = startup.ShowWindow;
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  // No application name is given, so the first token of commandLine names the program. The buffer
  // must be writable, since CreateProcessW may modify it.
  if (!::CreateProcessW(nullptr, AsWide(commandLine), nullptr, nullptr, inheritHandles ? TRUE : FALSE, creationFlags,
                        nullptr, nullptr, &si, &pi))
    return false;
  info.Process = TKernelHandleSource<TProcessKind>::Own(pi.hProcess);
  info.Thread = TKernelHandleSource<TThreadKind>::Own(pi.hThread);
  info.ProcessId = pi.dwProcessId;
  info.ThreadId = pi.dwThreadId;
  return true;
}

std::uint32_t TWin32Processes::WaitForInputIdle(const TUniqueProcess& process, std::uint32_t milliseconds) {
  return ::WaitForInputIdle(TKernelHandleSource<TProcessKind>::Native(process), milliseconds);
}

std::vector<rtl::String> TWin32Processes::Arguments() {
  std::vector<rtl::String> args;
  int argc = 0;
  wchar_t** argv = nullptr;
  wchar_t** env = nullptr;
  nol_startupinfo si{0};
  // A negative result or a null argv falls back to splitting the raw command line.
  if (__wgetmainargs(&argc, &argv, &env, 0, &si) >= 0 && argv) {
    for (int i = 0; i < argc; ++i) args.emplace_back(AsUtf16(argv[i]));
    return args;
  }
  return SplitCommandLine(AsUtf16(::GetCommandLineW()));
}

}  // namespace qor::platform::win32
