/*
 * Declares the POSIX shell service; it keeps a reference to the process service so that program
 * files opened through the shell start the way created processes do.
 */
#pragma once
// The shell's "open" of the substitute.
#include "platform/posix/posix_process.h"
#include "platform/shell.h"

namespace qor::platform::posix {

class TPosixShell : public TShellService {
 public:
  explicit TPosixShell(TPosixProcesses& processes) : FProcesses(processes) {}
  std::intptr_t Execute(rtl::StringView verb, rtl::StringView file, const std::optional<rtl::String>& parameters,
                        const std::optional<rtl::String>& directory, int showCmd) override;

 private:
  TPosixProcesses& FProcesses;
};

}  // namespace qor::platform::posix
