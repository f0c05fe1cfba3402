/*
 * Creates or opens a mutex without owning it; an empty name makes it unnamed.
 */
#include <windows.h>

#include "platform/win32/wide.h"
#include "platform/win32/win32_mutex.h"

namespace qor::platform::win32 {

TUniqueMutex TWin32Mutexes::Create(rtl::StringView name, TSysError& lastError) {
  const rtl::String n{name};
  const HANDLE h = ::CreateMutexW(nullptr, FALSE, n.empty() ? nullptr : AsWide(n.c_str()));
  // Kept even on success, where ERROR_ALREADY_EXISTS means the name was already taken.
  lastError = ::GetLastError();
  if (!h) return {};
  return Own(h);
}

}  // namespace qor::platform::win32
