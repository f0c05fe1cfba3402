/*
 * A fake internet service whose state a test sets directly; a set call changes what the next query
 * reads.
 */
#pragma once
// The fake connected state.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/internet.h"

namespace qor::platform::fake {

class TFakeInternet : public TInternetService {
 public:
  std::uint32_t State = kInternetStateConnected;
  // When true, queries fail and leave the caller's variable untouched.
  bool QueryFails = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> SetCalls;  // state, flags

  bool QueryConnectedState(std::uint32_t& state) override;
  bool SetConnectedState(std::uint32_t state, std::uint32_t flags) override;
};

}  // namespace qor::platform::fake
