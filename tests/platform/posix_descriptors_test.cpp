// The substitute's descriptors: the owner closes exactly what it holds, and no
// failing call of the file, mutex or process services leaves one open.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/unique_fd.h"
#include "tests/platform/system_platform_fixture.h"

namespace qor::platform::testing {
namespace {

using posix::TUniqueFd;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(PosixUniqueFd, ClosesWhatItHoldsOnceAndKeepsErrno) {
  int raw = -1;
  {
    TUniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    raw = fd.Get();
    TUniqueFd moved = std::move(fd);
    EXPECT_FALSE(fd);  // the state after a move is the point
    EXPECT_EQ(moved.Get(), raw);
    EXPECT_TRUE(IsOpen(raw));
    errno = ENOSPC;
    moved.Reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(errno, ENOSPC);  // the error a caller is about to report survives
    if (moved.Get() != raw) {  // the number may come back at once
      EXPECT_FALSE(IsOpen(raw));
    }
    raw = moved.Get();
  }
  EXPECT_FALSE(IsOpen(raw));
  TUniqueFd kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int released = kept.Release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(IsOpen(released));
  EXPECT_EQ(TUniqueFd(released).Close(), 0);
  EXPECT_FALSE(IsOpen(released));
  EXPECT_EQ(TUniqueFd().Close(), 0);
}

class PosixDescriptors : public SystemPlatformTest {};

TEST_F(PosixDescriptors, FailingCallsLeaveNoDescriptorOpen) {
  WriteBytes(Dir() / "held.txt", "held");
  fs::create_directories(Dir() / "folder");
  TSysError error = 0;
  TFileService& files = P().Files();
  const TUniqueFile held =
      files.OpenFile(Str(Dir() / "held.txt"), TFileAccess::Read, TFileCreation::OpenExisting, true, error);
  ASSERT_TRUE(held);
  const int before = OpenDescriptors();
  EXPECT_FALSE(files.OpenFile(Str(Dir() / "folder"), TFileAccess::Read, TFileCreation::OpenExisting, false, error));
  EXPECT_FALSE(files.OpenFile(Str(Dir() / "held.txt"), TFileAccess::Read, TFileCreation::OpenExisting, false, error));
  EXPECT_FALSE(files.Copy(Str(Dir() / "folder"), Str(Dir() / "copy.txt"), false));
  EXPECT_FALSE(files.Copy(Str(Dir() / "held.txt"), Str(Dir() / "folder" / "missing" / "copy.txt"), false));
  EXPECT_FALSE(files.Delete(Str(Dir() / "held.txt")));
  WriteBytes(Dir() / "not-a-program.exe", "plain text");
  char16_t line[512] = {};
  const rtl::String command = Str(Dir() / "not-a-program.exe");
  std::copy(command.begin(), command.end(), line);
  TProcessInformation info;
  EXPECT_FALSE(P().Processes().Create(line, false, 0, TStartupInfo{}, info));
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace qor::platform::testing
#endif
