/*
 * Creates fake named mutexes: every request is logged, denied names fail, and any other name gets
 * a fresh handle that holds the name until it closes.
 */
#include "platform/fake/fake_mutexes.h"

namespace qor::platform::fake {

bool TFakeMutexes::IsHeld(rtl::StringView name) const {
  const rtl::String n(name);
  if (FHeld.contains(n)) return true;
  for (const auto& [handle, held] : FOpen)
    if (held == n) return true;
  return false;
}

TUniqueMutex TFakeMutexes::Create(rtl::StringView name, TSysError& lastError) {
  FCreated.emplace_back(name);
  if (FDenied.contains(rtl::String(name))) {
    lastError = kErrorAccessDenied;
    return {};
  }
  // Already-exists is judged before this handle is stored, so a name held only by an earlier open
  // handle still counts.
  lastError = IsHeld(name) ? kErrorAlreadyExists : kErrorSuccess;
  const std::uintptr_t h = FNext++;
  FOpen[h] = rtl::String(name);
  return Adopt(h);
}

}  // namespace qor::platform::fake
