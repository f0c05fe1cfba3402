/*
 * Declares the mutex service; its private handle source wraps each mutex in an owner closed by
 * CloseHandle.
 */
#pragma once
// Named mutexes of Windows.
#include "platform/mutex.h"
#include "platform/win32/win32_handles.h"

namespace qor::platform::win32 {

class TWin32Mutexes : public TMutexService, private TKernelHandleSource<TMutexKind> {
 public:
  TUniqueMutex Create(rtl::StringView name, TSysError& lastError) override;
};

}  // namespace qor::platform::win32
