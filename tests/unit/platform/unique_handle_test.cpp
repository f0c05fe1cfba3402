// The owners the services hand out, on the fakes: one type per kind, move-only, and
// each handle closed exactly once, by whoever holds it last.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "platform/fake/fake_platform.h"

namespace qor::platform {
namespace {

// A key cannot stand where a file is expected, nor a thread where a process is.
static_assert(!std::is_convertible_v<TUniqueRegKey, TUniqueFile>);
static_assert(!std::is_constructible_v<TUniqueFile, TUniqueRegKey&&>);
static_assert(std::is_invocable_v<decltype(&TFileService::Flush), TFileService&, const TUniqueFile&>);
static_assert(!std::is_invocable_v<decltype(&TFileService::Flush), TFileService&, const TUniqueRegKey&>);
static_assert(!std::is_invocable_v<decltype(&TProcessService::WaitForInputIdle), TProcessService&,
                                   const TUniqueThread&, std::uint32_t>);
// Only moved, never copied; moving cannot fail.
static_assert(!std::is_copy_constructible_v<TUniqueFile> && !std::is_copy_assignable_v<TUniqueFile>);
static_assert(std::is_nothrow_move_constructible_v<TUniqueFile> && std::is_nothrow_move_assignable_v<TUniqueFile>);

class UniqueHandles : public ::testing::Test {
 protected:
  fake::TFakePlatform FPlatform;
  fake::TFakeFiles& Files() { return FPlatform.Files(); }
  TUniqueFile Open(rtl::StringView path) {
    TSysError error = 0;
    return Files().OpenFile(path, TFileAccess::ReadWrite, TFileCreation::OpenAlways, false, error);
  }
};

TEST_F(UniqueHandles, TheLastHolderClosesOnceAndAMovedFromOwnerIsEmpty) {
  TUniqueFile kept;
  EXPECT_FALSE(kept);
  {
    TUniqueFile opened = Open(u"C:\\a.txt");
    ASSERT_TRUE(opened);
    kept = std::move(opened);
    EXPECT_FALSE(opened);  // the state after a move is the point
    EXPECT_EQ(Files().OpenFileCount(), 1);
  }
  EXPECT_EQ(Files().OpenFileCount(), 1);  // the moved-from owner closed nothing
  EXPECT_EQ(Files().Write(kept, "x", 1), 1);
  TUniqueFile other = Open(u"C:\\b.txt");
  EXPECT_EQ(Files().OpenFileCount(), 2);
  kept = std::move(other);  // closes a.txt, takes b.txt
  EXPECT_EQ(Files().OpenFileCount(), 1);
  EXPECT_EQ(Files().Write(kept, "y", 1), 1);
  kept.Reset();
  EXPECT_FALSE(kept);
  EXPECT_EQ(Files().OpenFileCount(), 0);
  kept.Reset();  // closing an empty owner does nothing
  EXPECT_EQ(Files().Contents(u"C:\\a.txt"), "x");
  EXPECT_EQ(Files().Contents(u"C:\\b.txt"), "y");
}

TEST_F(UniqueHandles, AServiceTreatsAnotherServicesOwnerAsNoHandle) {
  fake::TFakeFiles elsewhere;
  TSysError error = 0;
  const TUniqueFile foreign = elsewhere.OpenFile(u"C:\\a.txt", TFileAccess::ReadWrite, TFileCreation::CreateAlways,
                                                 false, error);
  ASSERT_TRUE(foreign);
  const TUniqueFile mine = Open(u"C:\\a.txt");  // same value in the other fake
  EXPECT_EQ(Files().Write(foreign, "x", 1), -1);
  EXPECT_EQ(Files().LastError(), fake::kErrorInvalidHandle);
  EXPECT_EQ(Files().Write(TUniqueFile(), "x", 1), -1);
  EXPECT_EQ(Files().Contents(u"C:\\a.txt"), "");
  EXPECT_EQ(elsewhere.OpenFileCount(), 1);
}

TEST_F(UniqueHandles, EveryKindClosesThroughItsOwner) {
  TRegValue value;
  FPlatform.Registry().SetDWord(TRegRoot::CurrentUser, u"Software\\Q", u"V", 7);
  {
    const TUniqueRegKey key = FPlatform.Registry().OpenKey(TRegRoot::CurrentUser, u"\\Software\\Q");
    ASSERT_TRUE(key);
    EXPECT_TRUE(FPlatform.Registry().QueryValue(key, u"v", value));
    EXPECT_FALSE(FPlatform.Registry().OpenKey(TRegRoot::CurrentUser, u"Software\\Absent"));
    EXPECT_EQ(FPlatform.Registry().OpenKeyCount(), 1);
  }
  EXPECT_EQ(FPlatform.Registry().OpenKeyCount(), 0);

  TSysError error = 0;
  {
    const TUniqueMutex mutex = FPlatform.Mutexes().Create(u"NAME", error);
    EXPECT_TRUE(FPlatform.Mutexes().IsHeld(u"NAME"));
  }
  EXPECT_FALSE(FPlatform.Mutexes().IsHeld(u"NAME"));

  char16_t line[] = u"prog.exe";
  {
    TProcessInformation info;
    ASSERT_TRUE(FPlatform.Processes().Create(line, false, 0, TStartupInfo{}, info));
    EXPECT_EQ(FPlatform.Processes().OpenHandleCount(), 2);
    info.Thread.Reset();
    EXPECT_EQ(FPlatform.Processes().OpenHandleCount(), 1);
  }
  EXPECT_EQ(FPlatform.Processes().OpenHandleCount(), 0);
}

}  // namespace
}  // namespace qor::platform
