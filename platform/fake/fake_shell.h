#pragma once
// The fake shell: every "open" recorded.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/shell.h"

namespace qor::platform::fake {

class TFakeShell : public TShellService {
 public:
  struct TCall {
    rtl::String Verb, File;
    std::optional<rtl::String> Parameters, Directory;
    int ShowCmd;
  };
  std::intptr_t Result = 42;
  // Called with each call as it is made: tests look at the world at that moment.
  std::function<void(const TCall&)> OnExecute;
  const std::vector<TCall>& Calls() const { return FCalls; }

  std::intptr_t Execute(rtl::StringView verb, rtl::StringView file, const std::optional<rtl::String>& parameters,
                        const std::optional<rtl::String>& directory, int showCmd) override;

 private:
  std::vector<TCall> FCalls;
};

}  // namespace qor::platform::fake
