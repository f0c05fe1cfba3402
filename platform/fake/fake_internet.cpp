/*
 * Answers the connected-state query from State unless QueryFails is set, and logs every set call
 * before storing its state.
 */
#include "platform/fake/fake_internet.h"

namespace qor::platform::fake {

bool TFakeInternet::QueryConnectedState(std::uint32_t& state) {
  if (QueryFails) return false;
  state = State;
  return true;
}

bool TFakeInternet::SetConnectedState(std::uint32_t state, std::uint32_t flags) {
  SetCalls.emplace_back(state, flags);
  State = state;
  return true;
}

}  // namespace qor::platform::fake
