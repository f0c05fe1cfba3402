/*
 * Converts between the runtime's UTF-16 strings and UTF-8 file-system paths, and wraps a few C
 * library calls, namely error text, whole-file reads, environment lookup and parent folder, as
 * string-returning helpers for the POSIX services.
 */
#include "platform/posix/posix_util.h"
#include "platform/posix/unique_fd.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qor::platform::posix {

// Every backslash becomes a slash, so "dir\a.txt" is "dir/a.txt"; a backslash meant as part of a
// POSIX name is turned as well.
std::string FsPath(rtl::StringView path) {
  std::string s = rtl::StringToUtf8(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

rtl::String FromFs(std::string_view path) { return rtl::Utf8ToString(path); }

rtl::String ErrnoText(int error) {
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);  // GNU: returns the text
  std::string s = text ? text : "Unknown error";
  while (!s.empty() && (s.back() == '.' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return rtl::Utf8ToString(s);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Interrupted reads are retried; any other read error gives nullopt with read's errno.
      return std::nullopt;  // the descriptor's close keeps errno
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// "a/b" gives "a", "/x" gives "/", and a name without a slash gives ".".
std::string DirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace qor::platform::posix
