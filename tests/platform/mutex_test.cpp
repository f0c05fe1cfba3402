// Named mutexes of the real system, held by a second process.
#include "launcher/nol_cdrun_exec.h"
#include "platform/command_line.h"
#include "tests/platform/system_platform_fixture.h"

namespace qor::platform::testing {
namespace {

class SystemMutexes : public SystemPlatformTest {
 protected:
  // The probe of the launcher: create, read the error, close at once.
  bool Exists(rtl::StringView name) {
    TSysError error = 0;
    // The temporary handle is closed at the end of this statement, so the probe holds the name
    // only while it runs.
    const bool created = static_cast<bool>(P().Mutexes().Create(name, error));
    // A free name is created with kErrorSuccess, and a failed Create yields no handle; both cases
    // read as not existing.
    return created && error == kErrorAlreadyExists;
  }
  // The process id keeps concurrent runs apart; for example, FREE in process 1234 gives
  // NOL_TEST_FREE_1234.
  rtl::String UniqueName(const char* what) {
    return u"NOL_TEST_" + rtl::Utf8ToString(what) + u"_" + rtl::IntToStr(P().Clock().ProcessId());
  }
};

TEST_F(SystemMutexes, AProbeOfAFreeNameFindsNothingAndLeavesNothing) {
  const rtl::String name = UniqueName("FREE");
  EXPECT_FALSE(Exists(name));
  // The second probe shows that the first probe's own mutex is gone; had it stayed open, this
  // probe would find the name.
  EXPECT_FALSE(Exists(name));
}

TEST_F(SystemMutexes, AHandleHoldsTheNameUntilClosed) {
  const rtl::String name = UniqueName("HELD");
  // error starts at 1 so that the check below proves Create actually wrote kErrorSuccess.
  TSysError error = 1;
  TUniqueMutex held = P().Mutexes().Create(name, error);
  ASSERT_TRUE(held);
  EXPECT_EQ(error, kErrorSuccess);
  EXPECT_TRUE(Exists(name));
  EXPECT_FALSE(Exists(UniqueName("held")));  // names are case-sensitive
  held.Reset();
  EXPECT_FALSE(Exists(name));
}

TEST_F(SystemMutexes, AnotherProcessHoldingTheNameIsSeenUntilItLetsGo) {
  const rtl::String name = UniqueName("OTHER");
  const fs::path ready = Dir() / "ready", release = Dir() / "release";
  const rtl::String line = QuoteArgument(Str(Tool("nol_hold_mutex"))) + u" " + name + u" " +
                           QuoteArgument(Str(ready)) + u" " + QuoteArgument(Str(release));
  // The helper gets the name, a ready file it creates once it holds the mutex, and a release file
  // whose appearance lets it end.
  ASSERT_TRUE(RunProcess(line, SW_SHOWNORMAL));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); })) << "the holder did not start";
  EXPECT_TRUE(Exists(name));
  WriteBytes(release, "");
  // The probe is polled because the holder needs time to notice the release file and exit.
  EXPECT_TRUE(WaitFor([&] { return !Exists(name); })) << "the name stayed held after the holder ended";
}

TEST_F(SystemMutexes, AHolderThatDiesReleasesTheName) {
  const rtl::String name = UniqueName("DEAD");
  const fs::path ready = Dir() / "ready", die = Dir() / "die";
  const rtl::String line = QuoteArgument(Str(Tool("nol_hold_mutex"))) + u" " + name + u" " +
                           QuoteArgument(Str(ready)) + u" " + QuoteArgument(Str(Dir() / "release")) + u" " +
                           QuoteArgument(Str(die));
  // The release file is passed but never written here, so only the die file ends the holder.
  ASSERT_TRUE(RunProcess(line, SW_SHOWNORMAL));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); }));
  EXPECT_TRUE(Exists(name));
  WriteBytes(die, "");
  EXPECT_TRUE(WaitFor([&] { return !Exists(name); })) << "a dead holder kept the name";
}

}  // namespace
}  // namespace qor::platform::testing
