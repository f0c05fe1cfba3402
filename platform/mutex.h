#pragma once
// Named mutexes as a running-instance probe.
#include <cstdint>

#include "platform/types.h"
#include "platform/unique_handle.h"
#include "rtl/strings.h"

namespace qor::platform {

inline constexpr TSysError kErrorSuccess = 0;
inline constexpr TSysError kErrorAccessDenied = 5;
inline constexpr TSysError kErrorAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

class TMutexService {
 public:
  virtual ~TMutexService() = default;
  // CreateMutexW(default security, not owned, name) followed at once by GetLastError:
  // returns the mutex (empty when creation failed) and sets lastError, which is
  // kErrorAlreadyExists when the name was held before. The mutex holds the name until
  // its owner closes it.
  virtual TUniqueMutex Create(rtl::StringView name, TSysError& lastError) = 0;
};

}  // namespace qor::platform
