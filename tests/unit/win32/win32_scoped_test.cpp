// The owners of GDI and USER resources: each gives its resource back exactly
// once, a move hands the resource on, a selection puts back what it replaced.
#include <gtest/gtest.h>

#include <utility>

#include "forms/win32/win32_scoped.h"

namespace qor::forms::win32 {
namespace {

HBITMAP MakeBitmap() { return CreateBitmap(4, 4, 1, 32, nullptr); }
bool Exists(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(Win32Scoped, GdiObjectIsDeletedOnceByItsLastOwner) {
  HBITMAP raw = MakeBitmap();
  ASSERT_TRUE(raw);
  {
    TGdiBitmap first(raw);
    TGdiBitmap second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), raw);
    TGdiBitmap third;
    third = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_TRUE(Exists(raw));  // the moved-from owners gave nothing back
  }
  EXPECT_FALSE(Exists(raw));

  HBITMAP replaced = MakeBitmap();
  HBITMAP kept = MakeBitmap();
  {
    TGdiBitmap owner(replaced);
    owner.Reset(kept);
    EXPECT_FALSE(Exists(replaced));
    EXPECT_TRUE(Exists(kept));
    EXPECT_EQ(owner.Release(), kept);
  }
  EXPECT_TRUE(Exists(kept));  // released: the caller's again
  { TGdiBitmap again(kept); }
  EXPECT_FALSE(Exists(kept));
}

TEST(Win32Scoped, MemoryDCIsDeletedAndTheSelectionUndone) {
  HDC raw = nullptr;
  TGdiBitmap bitmap(MakeBitmap());
  {
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    raw = dc.Get();
    HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    {
      TSelection selected(dc.Get(), bitmap.Get());
      EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
      {
        // Nested selections unwind in order.
        TGdiBitmap other(MakeBitmap());
        TSelection inner(dc.Get(), other.Get());
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), other.Get());
      }
      EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
  }
  EXPECT_FALSE(Exists(raw));
  EXPECT_TRUE(Exists(bitmap.Get()));
}

TEST(Win32Scoped, SavedStateOfADCComesBack) {
  TMemoryDC dc(CreateCompatibleDC(nullptr));
  SetBkMode(dc.Get(), OPAQUE);
  {
    TSavedDCState saved(dc.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
  }
  EXPECT_EQ(GetBkMode(dc.Get()), OPAQUE);
}

}  // namespace
}  // namespace qor::forms::win32
