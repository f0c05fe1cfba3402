/*
 * Shared pieces of the first-paint benchmarks. TDisplay starts an Xvfb of its own only when
 * DISPLAY is empty, and stops it on destruction. TFileWatch removes the marker, then watches its
 * folder with inotify, and Wait checks for the file each time the folder changes or the deadline
 * comes. PeakRssKb reads a live process's VmHWM from /proc.
 */
#include "first_paint_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace qor::bench {

TDisplay::TDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  FPid = fork();
  if (FPid == 0) {
    // Xvfb's -displayfd 3 writes the display number to fd 3, so the pipe's write end goes there;
    // dup2 leaves fd 3 without O_CLOEXEC, so it survives the exec.
    dup2(fds[1], 3);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  // Reads one character at a time until a newline, waiting up to 10 s for each; "1\n" gives
  // DISPLAY ":1". An Xvfb that exits gives end of file, an empty number and the throw.
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

TDisplay::~TDisplay() {
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
}

TFileWatch::TFileWatch(const fs::path& file) : FFile(file) {
  fs::remove(FFile);
  FWatch = inotify_init1(IN_CLOEXEC);
  // The folder is watched because the file does not exist yet; IN_CLOSE_WRITE catches a direct
  // write and IN_MOVED_TO a rename into place.
  if (FWatch < 0 || inotify_add_watch(FWatch, FFile.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
    throw std::runtime_error("inotify failed");
}

TFileWatch::~TFileWatch() {
  if (FWatch >= 0) close(FWatch);
}

bool TFileWatch::Wait(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Checked before every wait, so a file that appeared before the poll is still seen; events for
    // other files only lead to another check.
    if (fs::exists(FFile)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{FWatch, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) > 0) {
      char events[4096];
      // Draining the events lets the next poll block again.
      [[maybe_unused]] const auto n = read(FWatch, events, sizeof events);
    }
  }
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

}  // namespace qor::bench
