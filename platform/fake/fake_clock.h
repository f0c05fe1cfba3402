#pragma once
// The fake clock: tick count, process id and time set by the test.
#include <cstdint>

#include "platform/clock.h"

namespace qor::platform::fake {

class TFakeClock : public TClockService {
 public:
  std::uint32_t Tick = 1000;
  std::uint32_t TickStep = 0;  // added after every reading
  std::uint32_t Pid = 4242;
  rtl::TDateTime Time = 42809.5;  // 15.03.2017 12:00

  std::uint32_t TickCount() override {
    const std::uint32_t t = Tick;
    Tick += TickStep;
    return t;
  }
  std::uint32_t ProcessId() override { return Pid; }
  rtl::TDateTime Now() override { return Time; }
};

}  // namespace qor::platform::fake
