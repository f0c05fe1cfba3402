/*
 * Records each process creation and wait, hands out process and thread handles drawn from one
 * counter, and answers waits with the result the test chose.
 */
#include "platform/fake/fake_processes.h"

namespace qor::platform::fake {

bool TFakeProcesses::Create(char16_t* commandLine, bool inheritHandles, std::uint32_t creationFlags,
                            const TStartupInfo& startup, TProcessInformation& info) {
  // Copied before scribbling, so the recorded line and the one given to Succeeds are the caller's
  // text.
  rtl::String line(commandLine);
  FCalls.push_back({line, inheritHandles, creationFlags, startup});
  if (ScribbleOnCommandLine)
    for (char16_t* p = commandLine; *p; ++p) *p = u'#';
  // An empty Succeeds lets every creation succeed; a failed creation allocates no handles.
  if (Succeeds && !Succeeds(line)) return false;
  // Process and thread take consecutive values, e.g. 0x300 and 0x301 on the first call, and the
  // ids are the same numbers.
  const std::uintptr_t process = FNext++, thread = FNext++;
  FOpen.insert(process);
  FOpen.insert(thread);
  info.Process = TUniqueProcess::TSource::Adopt(process);
  info.Thread = TUniqueThread::TSource::Adopt(thread);
  info.ProcessId = static_cast<std::uint32_t>(process);
  info.ThreadId = static_cast<std::uint32_t>(thread);
  return true;
}

std::uint32_t TFakeProcesses::WaitForInputIdle(const TUniqueProcess& process, std::uint32_t milliseconds) {
  FWaits.emplace_back(TUniqueProcess::TSource::ValueOf(process), milliseconds);
  return WaitResult;
}

}  // namespace qor::platform::fake
