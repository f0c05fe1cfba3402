/*
 * Implements the file service on POSIX calls, keeping Windows' sharing rules with flock locks.
 * OpenFile takes a shared or exclusive lock on every descriptor it hands out, and Copy, Delete,
 * Rename and Replace probe those locks through InUse before they touch a path. Failures go through
 * Fail into a per-thread last error that LastError reports, with kSharingViolation for a refused
 * lock. Handles carry the descriptor plus one, which Fd and Close undo.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_util.h"
#include "platform/posix/unique_fd.h"

namespace qor::platform::posix {

namespace {
// Each thread keeps its own last error. A successful call leaves it unchanged.
thread_local TSysError tLastError = 0;

// Records the error and always returns false, so callers can end with "call == 0 || Fail(errno)".
// Read and Seek pair it with -1 through the comma operator.
bool Fail(int error) {
  tLastError = static_cast<TSysError>(error);
  return false;
}

// Every opener of ours holds a lock. As on Windows, a file someone has open cannot be
// deleted or renamed, and one opened exclusively cannot be copied over.
bool InUse(const std::string& path, bool exclusiveOnly = false) {
  // O_NONBLOCK keeps the probe from hanging on a FIFO. A path that cannot be opened counts as not
  // in use, and the real operation then reports its own error.
  const TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return false;
  // A non-blocking LOCK_EX fails against any holder, shared or exclusive. With exclusiveOnly, a
  // LOCK_SH probe fails only against an exclusive holder. Errors other than EWOULDBLOCK count as
  // not in use, and the probe's own lock goes when fd closes.
  return ::flock(fd.Get(), (exclusiveOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool StatOf(rtl::StringView path, struct stat& st) { return ::stat(FsPath(path).c_str(), &st) == 0; }

rtl::TDateTime LocalDateTime(const struct timespec& ts) {
  struct tm tm;
  const time_t t = ts.tv_sec;
  // A time that localtime_r cannot convert yields 0.
  if (!::localtime_r(&t, &tm)) return 0;
  rtl::TDateTime d = 0, time = 0;
  rtl::TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d);
  // tm_sec can be 60 on a leap second, so it is clamped to 59. Nanoseconds become whole
  // milliseconds, so 123456789 ns gives 123.
  rtl::TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000),
                     time);
  return d + time;
}

// A copy lands under a temporary name in the destination's folder and is renamed over
// it, so the destination is never left half written.
bool CopyContents(const std::string& from, const std::string& to) {
  const TUniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return Fail(errno);
  struct stat st;
  if (::fstat(in.Get(), &st) != 0) return Fail(errno);
  // Only regular files are copied: a directory fails with EISDIR, anything else with EINVAL.
  if (!S_ISREG(st.st_mode)) return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  // mkostemp replaces the six X with a unique suffix and creates the file. Staying in the
  // destination's folder keeps the final rename on one file system.
  std::string temp = to + ".nol-copy-XXXXXX";
  TUniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out) return Fail(errno);
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    // write may take fewer bytes than asked, so each block is written until all n bytes are out.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.Get(), buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errno;
        break;
      }
      done += w;
    }
    if (error) break;
  }
  // CopyFile keeps the attributes and the modification time.
  if (!error) {
    ::fchmod(out.Get(), st.st_mode & 07777);
    // mkostemp creates the file with mode 0600, so the source's permission bits are set
    // explicitly. Failures of fchmod and futimens do not fail the copy.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.Get(), times);
  }
  // The result of close counts as well, but only when no earlier error was recorded, so the first
  // error seen is the one reported.
  if (const int closed = out.Close(); closed != 0 && !error) error = closed;
  if (!error && ::rename(temp.c_str(), to.c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and the destination stays as it was.
  if (error) {
    ::unlink(temp.c_str());
    return Fail(error);
  }
  return true;
}
}  // namespace

bool TPosixFiles::FileExists(rtl::StringView path) {
  struct stat st;
  // Links are followed, and anything that exists and is not a directory counts, including devices
  // and FIFOs.
  return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool TPosixFiles::DirectoryExists(rtl::StringView path) {
  struct stat st;
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool TPosixFiles::Copy(rtl::StringView source, rtl::StringView dest, bool failIfExists) {
  const std::string to = FsPath(dest);
  struct stat st;
  // A destination that does not exist needs no checks. Only an exclusive holder blocks the copy,
  // because the new file is renamed in and shared holders keep their descriptor on the old one.
  if (::stat(to.c_str(), &st) == 0) {
    if (failIfExists) return Fail(EEXIST);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (InUse(to, true)) return Fail(kSharingViolation);
  }
  return CopyContents(FsPath(source), to);
}

bool TPosixFiles::Delete(rtl::StringView path) {
  const std::string p = FsPath(path);
  struct stat st;
  // lstat is used here, so a link to a directory is unlinked as a link rather than refused.
  if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(EISDIR);
  // Any lock, shared or exclusive, blocks a delete.
  if (InUse(p)) return Fail(kSharingViolation);
  return ::unlink(p.c_str()) == 0 || Fail(errno);
}

bool TPosixFiles::Rename(rtl::StringView from, rtl::StringView to, bool replaceExisting) {
  const std::string a = FsPath(from), b = FsPath(to);
  // Both names are probed. A destination that does not exist cannot be opened, so it never counts
  // as in use.
  if (InUse(a) || InUse(b)) return Fail(kSharingViolation);
  if (replaceExisting) return ::rename(a.c_str(), b.c_str()) == 0 || Fail(errno);
  // With RENAME_NOREPLACE the kernel fails with EEXIST when the target exists, within the same
  // call as the rename.
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0 || Fail(errno);
}

bool TPosixFiles::Replace(rtl::StringView replacement, rtl::StringView replaced) {
  const std::string a = FsPath(replacement), b = FsPath(replaced);
  if (InUse(a) || InUse(b)) return Fail(kSharingViolation);
  struct stat st;
  // The replaced file's owner, group and mode are given to the replacement before it takes the
  // name. A missing or non-regular target is simply renamed over.
  if (::stat(b.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (::chown(a.c_str(), st.st_uid, st.st_gid) != 0) {
      // Only root may give a file away; the mode still follows.
    }
    // A failed chmod stops before the rename, leaving both files in place.
    if (::chmod(a.c_str(), st.st_mode & 07777) != 0) return Fail(errno);
  }
  return ::rename(a.c_str(), b.c_str()) == 0 || Fail(errno);
}

bool TPosixFiles::GetModificationTime(rtl::StringView path, rtl::TDateTime& localTime) {
  struct stat st;
  if (!StatOf(path, st)) return Fail(errno);
  localTime = LocalDateTime(st.st_mtim);
  return true;
}

rtl::String TPosixFiles::ProgramPath() {
  char buffer[4096];
  // readlink writes no terminating NUL, so the returned length bounds the name. A failure or an
  // empty result gives an empty string.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return FromFs(std::string_view(buffer, static_cast<std::size_t>(n)));
}

rtl::String TPosixFiles::CurrentDirectory() {
  char buffer[4096];
  // A getcwd failure, including a path longer than the buffer, gives an empty string.
  if (!::getcwd(buffer, sizeof buffer)) return {};
  return FromFs(buffer);
}

// Sharing as Windows does it, with locks taken at open: an exclusive opener holds
// LOCK_EX, every other one LOCK_SH, and a conflict refuses the open at once.
// Truncation waits until the lock is held.
TUniqueFile TPosixFiles::OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                                  TSysError& error) {
  int flags = O_CLOEXEC;
  flags |= access == TFileAccess::Read ? O_RDONLY : access == TFileAccess::Write ? O_WRONLY : O_RDWR;
  bool truncate = false;
  switch (creation) {
    case TFileCreation::CreateAlways:
      flags |= O_CREAT;
      // There is no O_TRUNC, so an open refused for sharing leaves the other holder's contents
      // intact.
      truncate = true;
      // ftruncate needs a writable descriptor, so a read-only CreateAlways opens the file
      // read-write.
      if (access == TFileAccess::Read) flags = (flags & ~O_ACCMODE) | O_RDWR;
      break;
    case TFileCreation::CreateNew:
      flags |= O_CREAT | O_EXCL;
      break;
    case TFileCreation::OpenExisting:
      break;
    case TFileCreation::OpenAlways:
      flags |= O_CREAT;
      break;
  }
  const std::string p = FsPath(path);
  // For a newly created file, 0666 is narrowed by the process umask.
  TUniqueFd fd(::open(p.c_str(), flags, 0666));
  if (!fd) {
    error = static_cast<TSysError>(errno);
    tLastError = error;
    return {};
  }
  struct stat st;
  // open succeeds on a directory, so a directory is turned away here with EISDIR. A failed fstat
  // is not treated as an error.
  if (::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = tLastError = EISDIR;
    return {};
  }
  int r;
  while ((r = ::flock(fd.Get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    // EWOULDBLOCK means another opener's lock conflicts and becomes kSharingViolation; other errno
    // values pass through.
    error = tLastError = errno == EWOULDBLOCK ? kSharingViolation : static_cast<TSysError>(errno);
    return {};
  }
  if (truncate && ::ftruncate(fd.Get(), 0) != 0) {
    error = tLastError = static_cast<TSysError>(errno);
    return {};
  }
  // Only the caller's error is reset on success; tLastError keeps its earlier value.
  error = 0;
  // Release hands the descriptor to the returned owner, which closes it later through Close.
  return Adopt(static_cast<std::uintptr_t>(fd.Release()) + 1);
}

std::int64_t TPosixFiles::Read(const TUniqueFile& file, void* buffer, std::int64_t count) {
  for (;;) {
    const ssize_t n = ::read(Fd(file), buffer, static_cast<std::size_t>(count));
    // 0 means end of file. EINTR retries the read, and any other error returns -1.
    if (n >= 0) return n;
    if (errno != EINTR) return Fail(errno), -1;
  }
}

std::int64_t TPosixFiles::Write(const TUniqueFile& file, const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const char* p = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(Fd(file), p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // A failure after some bytes went out returns the short count: 10 asked, 4 written, then an
    // error gives 4. The error is recorded only when nothing was written.
    if (n <= 0) return done > 0 ? done : (Fail(errno), -1);
    done += n;
  }
  return done;
}

std::int64_t TPosixFiles::Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) {
  const int whence = origin == TFileSeek::Begin ? SEEK_SET : origin == TFileSeek::Current ? SEEK_CUR : SEEK_END;
  // On success the result is the new offset from the start of the file.
  const off_t r = ::lseek(Fd(file), static_cast<off_t>(offset), whence);
  if (r < 0) return Fail(errno), -1;
  return r;
}

bool TPosixFiles::SetSize(const TUniqueFile& file, std::int64_t size) {
  return ::ftruncate(Fd(file), static_cast<off_t>(size)) == 0 || Fail(errno);
}

// fsync waits until the data reaches the storage device.
bool TPosixFiles::Flush(const TUniqueFile& file) { return ::fsync(Fd(file)) == 0 || Fail(errno); }

// Owners hold the descriptor plus one, so that 0 stays "no file".
int TPosixFiles::Fd(const TUniqueFile& file) const { return static_cast<int>(ValueOf(file)) - 1; }

// A temporary owner of the descriptor closes it.
void TPosixFiles::Close(std::uintptr_t file) noexcept { TUniqueFd(static_cast<int>(file) - 1).Close(); }

rtl::String TPosixFiles::SysErrorMessage(TSysError error) {
  // kSharingViolation is not an errno value, so its text comes from here; ErrnoText describes
  // every other code.
  if (error == kSharingViolation) return u"The file is in use by another process";
  return ErrnoText(static_cast<int>(error));
}

TSysError TPosixFiles::LastError() { return tLastError; }

}  // namespace qor::platform::posix
