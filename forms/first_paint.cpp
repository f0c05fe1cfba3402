/*
 * Writes a first-paint report, whose file name comes from the NOL_FIRST_PAINT environment
 * variable. The report holds the client size and the caption on separate lines; for example, a
 * 640x480 client with the caption Main gives "640x480", then "Main".
 */
#include "forms/first_paint.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/atomic_file.h"
#include "platform/platform.h"

namespace qor::forms {

rtl::String FirstPaintFileName() {
  // The C runtime's environment: the platform layer has no service for it.
  const char* value = std::getenv("NOL_FIRST_PAINT");
  return value ? rtl::Utf8ToString(value) : rtl::String();
}

namespace {

// Formats the digits without locale formatting; 16 bytes hold any 32-bit int with its sign.
std::string Number(int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void WriteFirstPaintFile(rtl::StringView path, TSize clientSize, rtl::StringView caption) noexcept {
  // Every failure is swallowed, so a report that cannot be written is simply skipped.
  try {
    if (path.empty() || !platform::PlatformInstalled()) return;
    const std::string text = Number(clientSize.Width) + "x" + Number(clientSize.Height) + "\n" +
                             rtl::StringToUtf8(caption) + "\n";
    platform::WriteFileAtomically(path, text);
  } catch (...) {
  }
}

}  // namespace qor::forms
