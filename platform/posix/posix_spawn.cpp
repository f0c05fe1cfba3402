/*
 * Finds and starts programs on POSIX: a PATH search, a check of an image's first bytes, and a
 * double-fork spawn that leaves the started program detached. SpawnDetached forks a child that
 * forks again and exits, so the grandchild is re-parented and never reaped here. A close-on-exec
 * pipe carries the grandchild's pid and any errno back to the caller.
 */
#include "platform/posix/posix_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/posix_util.h"
#include "platform/posix/unique_fd.h"

extern char** environ;

namespace qor::platform::posix {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Falls back to "." when getcwd fails, for instance when the path does not fit the buffer.
std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// An empty entry means the current folder: "/bin::/usr/bin" gives "/bin", ".", "/usr/bin", and a
// trailing colon adds ".". An unset PATH uses the built-in list.
std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const std::string path = Env("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    folders.push_back(end > start ? path.substr(start, end - start) : std::string("."));
    start = end + 1;
  }
  return folders;
}

std::string FindInPath(const std::string& name) {
  // A name holding a slash is taken as a path and checked only for being a regular file, not for
  // execute permission.
  if (name.find('/') != std::string::npos) return IsRegularFile(name) ? name : std::string();
  for (const std::string& folder : PathFolders()) {
    const std::string candidate = folder + "/" + name;
    if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// ELF images and "#!" scripts are Native, "MZ" images Windows; a file that cannot be opened or is
// too short is Unknown.
TImageKind KindOf(const std::string& path) {
  ssize_t n = 0;
  char head[4] = {};
  {
    const TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return TImageKind::Unknown;
    n = ::read(fd.Get(), head, sizeof head);
  }
  if (n >= 4 && std::memcmp(head,
                            "\x7f"
                            "ELF",
                            4) == 0)
    return TImageKind::Native;
  if (n >= 2 && head[0] == '#' && head[1] == '!') return TImageKind::Native;
  if (n >= 2 && head[0] == 'M' && head[1] == 'Z') return TImageKind::Windows;
  return TImageKind::Unknown;
}

namespace {
struct TReport {
  int Kind;  // 0: the child's pid, 1: an errno
  int Value;
};

void WriteReport(const TUniqueFd& fd, int kind, int value) {
  const TReport r{kind, value};
  ssize_t ignored = ::write(fd.Get(), &r, sizeof r);
  (void)ignored;
}
}  // namespace

int SpawnDetached(const std::string& program, const std::vector<std::string>& args, const std::string& directory) {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  // Both ends are close-on-exec: a successful execve closes the grandchild's write end, and that
  // end of file is what stops the parent's read loop.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return 0;
  TUniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  const pid_t child = ::fork();
  // The ends' destructors keep fork's errno because TUniqueFd::Reset restores it.
  if (child < 0) return 0;  // the ends close keeping fork's errno
  if (child == 0) {
    // The child leaves through _exit or exec, which run no destructors: what it
    // closes, it closes here.
    readEnd.Close();
    ::setsid();
    // The standard streams go to /dev/null so the program does not write to this process's
    // terminal.
    TUniqueFd devNull(::open("/dev/null", O_RDWR));
    if (devNull) {
      ::dup2(devNull.Get(), 0);
      ::dup2(devNull.Get(), 1);
      ::dup2(devNull.Get(), 2);
      // When open returned 0, 1 or 2 the descriptor itself became a standard stream and must stay
      // open.
      if (devNull.Get() > 2)
        devNull.Close();
      else
        devNull.Release();  // it is a standard stream now
    }
    // The middle child exits as soon as the second fork is done, so the parent's waitpid returns
    // promptly.
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      WriteReport(writeEnd, 1, errno);
      ::_exit(1);
    }
    if (grandchild > 0) {
      WriteReport(writeEnd, 0, grandchild);
      ::_exit(0);
    }
    // The signal mask and ignored dispositions survive exec, so they are reset to the defaults
    // before it.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
      WriteReport(writeEnd, 1, errno);
      ::_exit(127);
    }
    ::execve(program.c_str(), argv.data(), environ);
    WriteReport(writeEnd, 1, errno);
    ::_exit(127);
  }
  writeEnd.Close();
  int status;
  // Reaps the middle child, retrying when a signal interrupts the wait.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Reports arrive until the program's exec closes the pipe.
  int pid = 0, error = 0;
  TReport r;
  for (;;) {
    const ssize_t n = ::read(readEnd.Get(), &r, sizeof r);
    if (n < 0 && errno == EINTR) continue;
    // End of file, or a short read, ends the loop; end of file comes once the middle child has
    // exited and the grandchild has exec'd or exited.
    if (n != static_cast<ssize_t>(sizeof r)) break;
    if (r.Kind == 0)
      pid = r.Value;
    else
      error = r.Value;
  }
  readEnd.Close();
  // An error report outranks the pid, since an exec failure is written after the pid. With neither
  // report errno becomes ECHILD.
  if (error != 0 || pid == 0) {
    errno = error != 0 ? error : ECHILD;
    return 0;
  }
  return pid;
}

}  // namespace qor::platform::posix
