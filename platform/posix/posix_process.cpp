/*
 * Finds and starts programs named by a Windows-style command line, and reads this process's own
 * arguments. StartCommandLine tries each candidate from ProgramTokenCandidates through FindProgram
 * until one names an existing file. It runs a Windows image through wine from PATH and a native
 * one directly, adds the rest of the line as split arguments, and passes everything to
 * SpawnDetached. Create wraps the resulting pid as both process and thread, and failures found
 * here set errno.
 */
#include <cerrno>

#include "platform/command_line.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_spawn.h"
#include "platform/posix/posix_util.h"

namespace qor::platform::posix {

std::string TPosixProcesses::FindProgram(rtl::StringView token) {
  const std::string path = FsPath(token);
  if (path.empty()) return {};
  const std::size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // Windows appends ".exe" to a name without an extension; native programs have none.
  std::vector<std::string> names;
  // "tool" tries "tool.exe" and then "tool", while "tool.txt" tries only itself.
  if (last.find('.') == std::string::npos) names.push_back(path + ".exe");
  names.push_back(path);
  // A name with a slash is taken as a path as given, with no search.
  if (slash != std::string::npos) {
    for (const std::string& n : names)
      if (IsRegularFile(n)) return n;
    return {};
  }
  // The search runs through the program's own folder, then the current folder, then PATH. In each
  // folder the ".exe" form is tried first.
  std::vector<std::string> folders{DirName(FsPath(FFiles.ProgramPath())), CurrentFolder()};
  for (const std::string& f : PathFolders()) folders.push_back(f);
  for (const std::string& folder : folders)
    for (const std::string& n : names) {
      const std::string candidate = folder + "/" + n;
      if (IsRegularFile(candidate)) return candidate;
    }
  return {};
}

int TPosixProcesses::StartCommandLine(rtl::StringView line, const std::string& directory) {
  std::string program;
  TCommandLineToken token;
  // Candidates are tried in order, and the first that names an existing file fixes both the
  // program and where its token ends.
  for (const TCommandLineToken& candidate : ProgramTokenCandidates(line)) {
    program = FindProgram(candidate.Text);
    if (!program.empty()) {
      token = candidate;
      break;
    }
  }
  if (program.empty()) {
    errno = ENOENT;
    return 0;
  }
  std::vector<std::string> args;
  switch (KindOf(program)) {
    case TImageKind::Native:
      // argv[0] is the token as written, not the resolved path.
      args.push_back(rtl::StringToUtf8(token.Text));
      break;
    case TImageKind::Windows: {
      const std::string wine = FindInPath("wine");
      if (wine.empty()) {
        errno = ENOENT;
        return 0;
      }
      // wine receives the resolved program path as its first argument.
      args = {wine, program};
      program = wine;
      break;
    }
    case TImageKind::Unknown:
      errno = ENOEXEC;
      return 0;
  }
  // token.End marks where the program token ends in line, so only the rest is split into
  // arguments.
  for (const rtl::String& a : SplitArguments(line.substr(token.End))) args.push_back(rtl::StringToUtf8(a));
  return SpawnDetached(program, args, directory);
}

bool TPosixProcesses::Create(char16_t* commandLine, bool, std::uint32_t, const TStartupInfo&,
                             TProcessInformation& info) {
  // The inherit flag, the creation flags and the startup info are ignored, and the child starts in
  // an empty directory argument.
  const int pid = StartCommandLine(commandLine, {});
  if (pid == 0) return false;
  // There is no separate thread, so the pid serves as both handles and both ids.
  info.Process = TUniqueProcess::TSource::Adopt(static_cast<std::uintptr_t>(pid));
  info.Thread = TUniqueThread::TSource::Adopt(static_cast<std::uintptr_t>(pid));
  info.ProcessId = static_cast<std::uint32_t>(pid);
  info.ThreadId = static_cast<std::uint32_t>(pid);
  return true;
}

// No input-idle state exists here.
std::uint32_t TPosixProcesses::WaitForInputIdle(const TUniqueProcess&, std::uint32_t) { return kWaitFailed; }

std::vector<rtl::String> TPosixProcesses::Arguments() {
  std::vector<rtl::String> args;
  const std::optional<std::string> cmdline = ReadWholeFile("/proc/self/cmdline");
  if (!cmdline) return args;
  std::size_t start = 0;
  while (start < cmdline->size()) {
    // Arguments are separated by NUL bytes. "a\0b\0" gives "a" and "b", because the trailing NUL
    // moves start to the size and ends the loop without an empty argument.
    std::size_t end = cmdline->find('\0', start);
    if (end == std::string::npos) end = cmdline->size();
    args.push_back(rtl::Utf8ToString(std::string_view(*cmdline).substr(start, end - start)));
    start = end + 1;
  }
  return args;
}

}  // namespace qor::platform::posix
