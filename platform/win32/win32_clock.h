#pragma once
// Tick count, process id and local time of Windows.
#include "platform/clock.h"

namespace qor::platform::win32 {

class TWin32Clock : public TClockService {
 public:
  std::uint32_t TickCount() override;
  std::uint32_t ProcessId() override;
  rtl::TDateTime Now() override;
};

}  // namespace qor::platform::win32
