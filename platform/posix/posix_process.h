#pragma once
// Process creation of the substitute: programs found the Windows way, started detached.
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"

namespace qor::platform::posix {

class TPosixProcesses : public TProcessService, private TUniqueProcess::TSource, private TUniqueThread::TSource {
 public:
  explicit TPosixProcesses(TFileService& files) : FFiles(files) {}
  bool Create(char16_t* commandLine, bool inheritHandles, std::uint32_t creationFlags, const TStartupInfo& startup,
              TProcessInformation& info) override;
  std::uint32_t WaitForInputIdle(const TUniqueProcess& process, std::uint32_t milliseconds) override;
  std::vector<rtl::String> Arguments() override;

  // Starts a command line in directory (empty: the current one), detached. The pid, or
  // 0 with errno set.
  int StartCommandLine(rtl::StringView commandLine, const std::string& directory);
  // The program the first token names, found in the Windows order; empty when none.
  std::string FindProgram(rtl::StringView token);

 private:
  // The children are detached and reaped; a process or thread owner holds nothing.
  void Close(std::uintptr_t) noexcept override {}

  TFileService& FFiles;
};

}  // namespace qor::platform::posix
