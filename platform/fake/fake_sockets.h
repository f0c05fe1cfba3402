#pragma once
// The fake socket library: starts and clean-ups counted.
#include "platform/sockets.h"

namespace qor::platform::fake {

class TFakeSockets : public TSocketService {
 public:
  bool StartupResult = true;
  int Startups = 0, Cleanups = 0;
  bool Startup() override {
    ++Startups;
    return StartupResult;
  }
  void Cleanup() override { ++Cleanups; }
};

}  // namespace qor::platform::fake
