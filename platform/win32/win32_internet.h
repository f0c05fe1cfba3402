#pragma once
// The connected state of WinINet.
#include "platform/internet.h"

namespace qor::platform::win32 {

class TWin32Internet : public TInternetService {
 public:
  bool QueryConnectedState(std::uint32_t& state) override;
  bool SetConnectedState(std::uint32_t state, std::uint32_t flags) override;
};

}  // namespace qor::platform::win32
