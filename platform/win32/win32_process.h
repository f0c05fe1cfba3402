#pragma once
// Process creation and the input-idle wait of Windows, and the C runtime's arguments.
#include <vector>

#include "platform/process.h"
#include "platform/win32/win32_handles.h"

namespace qor::platform::win32 {

class TWin32Processes : public TProcessService,
                        private TKernelHandleSource<TProcessKind>,
                        private TKernelHandleSource<TThreadKind> {
 public:
  bool Create(char16_t* commandLine, bool inheritHandles, std::uint32_t creationFlags, const TStartupInfo& startup,
              TProcessInformation& info) override;
  std::uint32_t WaitForInputIdle(const TUniqueProcess& process, std::uint32_t milliseconds) override;
  std::vector<rtl::String> Arguments() override;
};

}  // namespace qor::platform::win32
