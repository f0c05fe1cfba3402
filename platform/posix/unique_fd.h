#pragma once
// A file descriptor with one owner: closed by the destructor, handed on by moving.
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qor::platform::posix {

class TUniqueFd {
 public:
  TUniqueFd() noexcept = default;
  // Takes fd over; a negative value is "none".
  explicit TUniqueFd(int fd) noexcept : FFd(fd) {}
  ~TUniqueFd() { Reset(); }
  TUniqueFd(TUniqueFd&& other) noexcept : FFd(other.Release()) {}
  TUniqueFd& operator=(TUniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;

  explicit operator bool() const noexcept { return FFd >= 0; }
  int Get() const noexcept { return FFd; }
  // Gives the descriptor up without closing it.
  int Release() noexcept { return std::exchange(FFd, -1); }
  // Closes the one held and takes fd. errno is kept: callers report the error that
  // made them give up, not a later one of close.
  void Reset(int fd = -1) noexcept {
    const int saved = errno;
    Close();
    FFd = fd;
    errno = saved;
  }
  // Closes now and reports how: 0, or close's errno (a delayed write error shows
  // here). Safe in a forked child.
  int Close() noexcept {
    const int fd = Release();
    return fd < 0 || ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int FFd = -1;
};

}  // namespace qor::platform::posix
