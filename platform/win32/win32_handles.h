#pragma once
// The Win32 side of the owners the services hand out: the native handle in and out,
// and the one call that closes it.
#include <windows.h>

#include <cstdint>

#include "platform/unique_handle.h"

namespace qor::platform::win32 {

// Kernel objects (files, mutexes, processes, threads) of one kind: CloseHandle.
template <class TKind>
class TKernelHandleSource : public THandleSource<TKind> {
 protected:
  TUniqueHandle<TKind> Own(HANDLE handle) noexcept { return this->Adopt(reinterpret_cast<std::uintptr_t>(handle)); }
  // Null for an empty owner or one of another service.
  HANDLE Native(const TUniqueHandle<TKind>& owner) const noexcept {
    return reinterpret_cast<HANDLE>(this->ValueOf(owner));
  }

 private:
  void Close(std::uintptr_t handle) noexcept override { ::CloseHandle(reinterpret_cast<HANDLE>(handle)); }
};

// Registry keys: RegCloseKey.
class TRegKeySource : public THandleSource<TRegKeyKind> {
 protected:
  TUniqueRegKey Own(HKEY key) noexcept { return Adopt(reinterpret_cast<std::uintptr_t>(key)); }
  // Null for an empty owner or one of another service.
  HKEY Native(const TUniqueRegKey& owner) const noexcept { return reinterpret_cast<HKEY>(ValueOf(owner)); }

 private:
  void Close(std::uintptr_t key) noexcept override { ::RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

}  // namespace qor::platform::win32
