#pragma once
// The Windows socket library, loaded and started on request.
#include <windows.h>

#include "platform/sockets.h"

namespace qor::platform::win32 {

class TWin32Sockets : public TSocketService {
 public:
  ~TWin32Sockets() override { Cleanup(); }
  bool Startup() override;
  void Cleanup() override;

 private:
  HMODULE FLibrary = nullptr;
  bool FStarted = false;
};

}  // namespace qor::platform::win32
