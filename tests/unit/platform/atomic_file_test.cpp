// WriteFileAtomically on the fake files: the destination holds the new bytes or
// its old ones, never a part, and the temporary name never stays behind.
#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/fake/fake_platform.h"

namespace qor::platform {
namespace {

// Each test installs a fake platform through TScopedPlatform, seeds its files, calls
// WriteFileAtomically on kPath, then checks three results: the destination's contents, that kTemp
// no longer exists, and that no file handle is left open. kTemp is the destination's name with
// .tmp added.
constexpr const char16_t* kPath = u"C:\\out\\ready.txt";
constexpr const char16_t* kTemp = u"C:\\out\\ready.txt.tmp";

class AtomicFile : public ::testing::Test {
 protected:
  fake::TFakePlatform FPlatform;
  TScopedPlatform FInstalled{FPlatform};
  fake::TFakeFiles& Files() { return FPlatform.Files(); }
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
  Files().AddDirectory(u"C:\\out");
  ASSERT_TRUE(WriteFileAtomically(kPath, "first\n"));
  EXPECT_EQ(Files().Contents(kPath), "first\n");
  // A stale temporary from an earlier run must neither block the next write nor survive it.
  Files().SetFile(kTemp, "left by a crash");
  ASSERT_TRUE(WriteFileAtomically(kPath, "2\n"));
  EXPECT_EQ(Files().Contents(kPath), "2\n");
  EXPECT_FALSE(Files().Contents(kTemp));
  EXPECT_EQ(Files().OpenFileCount(), 0);
}

TEST_F(AtomicFile, AFailingStepKeepsTheOldContentsAndRemovesTheTemporary) {
  struct TCase {
    const char* Name;
    void (*Break)(fake::TFakeFiles&);
  };
  const TCase cases[] = {
      {"write fails", [](fake::TFakeFiles& f) { f.FailWrites = true; }},
      {"destination read-only", [](fake::TFakeFiles& f) { f.SetReadOnly(kPath); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own fake platform, installed for this iteration only, so one case's
    // breakage cannot carry over into the next.
    fake::TFakePlatform fresh;
    TScopedPlatform installed(fresh);
    fresh.Files().SetFile(kPath, "old");
    c.Break(fresh.Files());
    EXPECT_FALSE(WriteFileAtomically(kPath, "new"));
    EXPECT_EQ(fresh.Files().Contents(kPath), "old");
    EXPECT_FALSE(fresh.Files().Contents(kTemp));
    EXPECT_EQ(fresh.Files().OpenFileCount(), 0);
  }
}

}  // namespace
}  // namespace qor::platform
