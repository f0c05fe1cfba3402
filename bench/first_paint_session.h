#pragma once
// What the first-paint benchmarks share: a display to run the programs on, the
// wait for a program's NOL_FIRST_PAINT file, and a process's peak memory.
#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace qor::bench {

// $DISPLAY, or an Xvfb of its own (set as $DISPLAY) for the object's lifetime
// when there is none.
class TDisplay {
 public:
  TDisplay();
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

 private:
  pid_t FPid = -1;
};

// Watches for a file to appear. Made before the program starts, so that a file
// written at once is not missed; removes any earlier file of the name.
class TFileWatch {
 public:
  explicit TFileWatch(const std::filesystem::path& file);
  ~TFileWatch();
  TFileWatch(const TFileWatch&) = delete;
  TFileWatch& operator=(const TFileWatch&) = delete;
  // True once the file exists; false when the deadline passes first.
  bool Wait(std::chrono::steady_clock::time_point deadline);

 private:
  std::filesystem::path FFile;
  int FWatch = -1;
};

// The resident-memory high-water mark of a live process (VmHWM), in KiB; 0 when
// it cannot be read.
long PeakRssKb(pid_t pid);

}  // namespace qor::bench
