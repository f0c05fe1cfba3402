#pragma once
// The substitute needs no socket library start.
#include "platform/sockets.h"

namespace qor::platform::posix {

class TPosixSockets : public TSocketService {
 public:
  bool Startup() override { return true; }
  void Cleanup() override {}
};

}  // namespace qor::platform::posix
