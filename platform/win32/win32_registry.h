#pragma once
// The registry of Windows, read in the 32-bit view.
#include "platform/registry.h"
#include "platform/win32/win32_handles.h"

namespace qor::platform::win32 {

class TWin32Registry : public TRegistryService, private TRegKeySource {
 public:
  TUniqueRegKey OpenKey(TRegRoot root, rtl::StringView path) override;
  bool QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) override;
};

}  // namespace qor::platform::win32
