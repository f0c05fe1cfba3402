#pragma once
// The fake mutex table: names held by others, creations recorded.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/mutex.h"

namespace qor::platform::fake {

// Names held by other processes; this process's open handles hold names too.
class TFakeMutexes : public TMutexService, private TUniqueMutex::TSource {
 public:
  void Hold(rtl::StringView name) { FHeld.insert(rtl::String(name)); }
  void Release(rtl::StringView name) { FHeld.erase(rtl::String(name)); }
  // Creation of this name fails with access denied.
  void Deny(rtl::StringView name) { FDenied.insert(rtl::String(name)); }
  bool IsHeld(rtl::StringView name) const;
  const std::vector<rtl::String>& Created() const { return FCreated; }  // every name asked for
  int OpenHandleCount() const { return static_cast<int>(FOpen.size()); }

  TUniqueMutex Create(rtl::StringView name, TSysError& lastError) override;

 private:
  void Close(std::uintptr_t mutex) noexcept override { FOpen.erase(mutex); }

  std::set<rtl::String> FHeld, FDenied;
  std::map<std::uintptr_t, rtl::String> FOpen;
  std::vector<rtl::String> FCreated;
  std::uintptr_t FNext = 0x200;
};

}  // namespace qor::platform::fake
