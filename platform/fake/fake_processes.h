#pragma once
// The fake process service: creations and waits recorded, outcomes chosen by the test.
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace qor::platform::fake {

class TFakeProcesses : public TProcessService, private TUniqueProcess::TSource, private TUniqueThread::TSource {
 public:
  struct TCall {
    rtl::String CommandLine;
    bool InheritHandles;
    std::uint32_t CreationFlags;
    TStartupInfo Startup;
  };
  // Decides whether creation succeeds (default: always).
  std::function<bool(const rtl::String& commandLine)> Succeeds;
  // After recording, overwrite the buffer the way CreateProcessW may.
  bool ScribbleOnCommandLine = true;
  std::uint32_t WaitResult = 0;
  std::vector<rtl::String> Args = {u"C:\\cd\\bin\\nol_cdrun.exe"};

  const std::vector<TCall>& Calls() const { return FCalls; }
  // The process waited for (0 when it was none of this fake's) and the time limit.
  const std::vector<std::pair<std::uintptr_t, std::uint32_t>>& Waits() const { return FWaits; }
  int OpenHandleCount() const { return static_cast<int>(FOpen.size()); }

  bool Create(char16_t* commandLine, bool inheritHandles, std::uint32_t creationFlags, const TStartupInfo& startup,
              TProcessInformation& info) override;
  std::uint32_t WaitForInputIdle(const TUniqueProcess& process, std::uint32_t milliseconds) override;
  std::vector<rtl::String> Arguments() override { return Args; }

 private:
  // Processes and threads alike.
  void Close(std::uintptr_t handle) noexcept override { FOpen.erase(handle); }

  std::vector<TCall> FCalls;
  std::vector<std::pair<std::uintptr_t, std::uint32_t>> FWaits;
  std::set<std::uintptr_t> FOpen;
  std::uintptr_t FNext = 0x300;
};

}  // namespace qor::platform::fake
