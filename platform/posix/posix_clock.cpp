/*
 * Provides the POSIX clock: milliseconds from the monotonic clock, the process id, and local wall
 * time encoded as a TDateTime.
 */
#include <unistd.h>

#include <ctime>

#include "platform/posix/posix_clock.h"

namespace qor::platform::posix {

std::uint32_t TPosixClock::TickCount() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::uint64_t ms =
      static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
  // Truncation to 32 bits makes the count wrap every 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(ms);
}

std::uint32_t TPosixClock::ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

rtl::TDateTime TPosixClock::Now() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  // Returns 0 when the local-time conversion fails.
  if (!::localtime_r(&ts.tv_sec, &tm)) return 0;
  rtl::TDateTime d = 0, t = 0;
  rtl::TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d);
  // A leap second (tm_sec 60) is clamped to 59 so the encoded time stays inside its minute.
  rtl::TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000), t);
  return d + t;
}

}  // namespace qor::platform::posix
