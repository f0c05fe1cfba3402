#pragma once
// The connected state of the substitute: the registry's answer, or what this process set.
#include <optional>

#include "platform/internet.h"
#include "platform/posix/reg_file.h"

namespace qor::platform::posix {

class TPosixInternet : public TInternetService {
 public:
  explicit TPosixInternet(const TRegStore& store) : FStore(store) {}
  bool QueryConnectedState(std::uint32_t& state) override;
  bool SetConnectedState(std::uint32_t state, std::uint32_t flags) override;

 private:
  const TRegStore& FStore;
  std::optional<std::uint32_t> FState;  // set by this process
};

}  // namespace qor::platform::posix
