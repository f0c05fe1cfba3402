#pragma once
// Tick count, process id and local time of the substitute.
#include "platform/clock.h"

namespace qor::platform::posix {

class TPosixClock : public TClockService {
 public:
  std::uint32_t TickCount() override;
  std::uint32_t ProcessId() override;
  rtl::TDateTime Now() override;
};

}  // namespace qor::platform::posix
