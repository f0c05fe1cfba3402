/*
 * Starts programs and opens documents through the installed platform's process and shell services.
 * RunProcess creates a process from a writable copy of the command line; ShellOpen hands a
 * document to the shell's open verb.
 */
#include "launcher/nol_cdrun_exec.h"

#include <vector>

#include "platform/platform.h"

namespace qor {

bool RunProcess(rtl::StringView CommandLine, std::uint16_t ShowCmd) {
  platform::TStartupInfo startup;
  startup.Flags = platform::kStartfUseShowWindow;
  startup.ShowWindow = ShowCmd;
  // Process creation may write into the command line it is given.
  std::vector<char16_t> buffer(CommandLine.begin(), CommandLine.end());
  // A string view need not end in NUL, so the copy adds the terminator.
  buffer.push_back(u'\0');
  platform::TProcessService& processes = platform::Platform().Processes();
  platform::TProcessInformation info;
  if (!processes.Create(buffer.data(), false, platform::kNormalPriorityClass, startup, info)) return false;
  // Blocks with no timeout until the new process is idle, and the wait's outcome is not examined.
  processes.WaitForInputIdle(info.Process, platform::kInfinite);
  return true;
}

void ShellOpen(rtl::StringView Document, const std::optional<rtl::String>& Parameters,
               const std::optional<rtl::String>& Directory, int ShowCmd) {
  platform::Platform().Shell().Execute(u"open", Document, Parameters, Directory, ShowCmd);
}

}  // namespace qor
