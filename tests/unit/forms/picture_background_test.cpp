// Pictures decoded ahead on the worker thread: the same outcome as a load, the
// first question decodes what the worker has not begun, a picture replaced or
// destroyed meanwhile never leaves a decoding reading freed data, and an
// auto-sized image waits for its picture only when its form is shown.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "forms/controls.h"
#include "forms/layout.h"
#include "forms/picture.h"
#include "forms_fixture.h"
#include "picture_fixtures.h"
#include "platform/fake/fake_platform.h"

namespace qor::forms {
namespace {

using fixtures::kJpeg16x8;
using fixtures::kPng2x2;

TEST(PictureInBackground, GivesWhatALoadGives) {
  const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
  const std::span<const std::uint8_t> cases[] = {kPng2x2, kJpeg16x8, text};
  for (std::span<const std::uint8_t> data : cases) {
    TPicture loaded;
    loaded.LoadFromMemory(data);
    TPicture ahead;
    int changes = 0;
    ahead.OnChange = [&] { ++changes; };
    ahead.LoadInBackground(data);
    EXPECT_EQ(changes, 1);  // at the load, as LoadOnDemand
    const TPicture copy(ahead);
    EXPECT_EQ(ahead.Width(), loaded.Width());
    EXPECT_EQ(ahead.Empty(), loaded.Empty());
    EXPECT_EQ(ahead.Data().Pixels, loaded.Data().Pixels);
    EXPECT_EQ(ahead.Data().Opaque, loaded.Data().Opaque);
    EXPECT_EQ(copy.Data().Pixels, loaded.Data().Pixels);
    EXPECT_EQ(changes, 1);
  }
}

TEST(PictureInBackground, ReadsFilesNowAndDecodesThemLater) {
  platform::fake::TFakePlatform fake;
  platform::TScopedPlatform scoped(fake);
  fake.Files().SetFile(u"..\\img\\cd.jpg", std::string(reinterpret_cast<const char*>(kJpeg16x8), sizeof kJpeg16x8));
  fake.Files().SetFile(u"..\\img\\empty.jpg", std::string());
  fake.Files().SetFile(u"..\\img\\text.jpg", "not a picture");
  TPicture p;
  EXPECT_TRUE(p.LoadFromFileInBackground(u"..\\img\\cd.jpg"));
  EXPECT_EQ(fake.Files().OpenFileCount(), 0);
  EXPECT_EQ(p.Width(), 16);
  EXPECT_TRUE(p.Data().Opaque);
  EXPECT_FALSE(p.LoadFromFileInBackground(u"..\\img\\missing.jpg"));
  EXPECT_TRUE(p.Empty());
  EXPECT_FALSE(p.LoadFromFileInBackground(u"..\\img\\empty.jpg"));
  EXPECT_TRUE(p.LoadFromFileInBackground(u"..\\img\\text.jpg"));
  EXPECT_TRUE(p.Empty());
}

// A decoder that holds its caller until opened, telling where and whether it ran.
class TGatedDecoder final : public IPictureDecoder {
 public:
  bool Decode(std::span<const std::uint8_t> data, TBitmapData& out) const override {
    std::unique_lock<std::mutex> lock(FLock);
    FEntered = true;
    FThread = std::this_thread::get_id();
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FOpen; });
    const bool ok = SystemPictureDecoder().Decode(data, out);
    FFinished = true;
    return ok;
  }
  void WaitEntered() const {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FEntered; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(FLock);
    FOpen = true;
    FChanged.notify_all();
  }
  bool Entered() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FEntered;
  }
  bool Finished() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FFinished;
  }
  std::thread::id Thread() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FThread;
  }

 private:
  mutable std::mutex FLock;
  mutable std::condition_variable FChanged;
  mutable bool FEntered = false, FFinished = false;
  mutable std::thread::id FThread;
  bool FOpen = false;
};

TEST(PictureInBackground, TheAskingThreadDecodesWhatTheWorkerHasNotBegun) {
  TGatedDecoder busy, next;
  next.Open();
  TPicture first, second;
  first.LoadInBackground(kJpeg16x8, busy);
  busy.WaitEntered();  // the worker holds the first
  second.LoadInBackground(kPng2x2, next);
  EXPECT_EQ(second.Width(), 2);  // queued behind it: decoded here, not waited for
  EXPECT_EQ(next.Thread(), std::this_thread::get_id());
  EXPECT_NE(busy.Thread(), std::this_thread::get_id());
  busy.Open();
  EXPECT_EQ(first.Width(), 16);  // begun by the worker: waited for
}

TEST(PictureInBackground, ADroppedPictureWaitsForItsRunningDecodeAndSkipsAQueuedOne) {
  TGatedDecoder running, queued, marker;
  queued.Open();
  auto first = std::make_unique<TPicture>();
  first->LoadInBackground(kJpeg16x8, running);
  running.WaitEntered();
  TPicture second;
  second.LoadInBackground(kPng2x2, queued);
  second.Clear();  // queued, not begun: never decoded

  bool finishedBeforeDestroyed = false;
  std::thread destroyer([&] {
    first.reset();  // its data and decoder may go once this returns
    finishedBeforeDestroyed = running.Finished();
  });
  running.Open();
  destroyer.join();
  EXPECT_TRUE(finishedBeforeDestroyed);

  // The worker takes pictures in order: once it has begun a later one, it has
  // passed the cleared one.
  TPicture later;
  later.LoadInBackground(kPng2x2, marker);
  marker.WaitEntered();
  EXPECT_FALSE(queued.Entered());
  marker.Open();
  EXPECT_EQ(later.Width(), 2);
}

using testing::FormsTest;

TEST_F(FormsTest, AnAutoSizedPictureDecodingAheadIsWaitedForOnlyWhenItsFormShows) {
  TForm& form = App.CreateForm<TForm>();
  auto& image = form.Add<TImage>(u"img");
  image.SetBounds(5, 6, 7, 8);
  image.SetAutoSize(true);
  TGatedDecoder gate;
  image.Picture().LoadInBackground(kJpeg16x8, gate);  // would never return if the size were waited for
  gate.WaitEntered();
  EXPECT_EQ(image.BoundsRect(), Bounds(5, 6, 7, 8));
  gate.Open();
  form.Show();
  EXPECT_EQ(image.BoundsRect(), Bounds(5, 6, 16, 8));
  image.Picture().LoadInBackground(kPng2x2);  // shown: sized at once
  EXPECT_EQ(image.BoundsRect(), Bounds(5, 6, 2, 2));
}

TEST_F(FormsTest, ALayoutDecodesItsAutoSizedPicturesAheadAndSizesThemAtShow) {
  static const TControlSpec layout[] = {
      {.Kind = TControlKind::Image, .Name = u"sized", .Left = 5, .Top = 6, .Width = 7, .Height = 8, .AutoSize = true,
       .Picture = kPng2x2},
      {.Kind = TControlKind::Image, .Name = u"hidden", .Left = 9, .Top = 9, .Width = 9, .Height = 9, .Visible = false,
       .AutoSize = true, .Picture = kJpeg16x8},
      {.Kind = TControlKind::Image, .Name = u"fixed", .Left = 1, .Top = 1, .Width = 3, .Height = 3, .Picture = kPng2x2},
  };
  TForm& form = App.CreateForm<TForm>();
  form.CreateControls(layout);
  auto& sized = form.Control<TImage>(u"sized");
  EXPECT_TRUE(sized.Picture().DecodingAhead());
  EXPECT_EQ(sized.BoundsRect(), Bounds(5, 6, 7, 8));
  EXPECT_FALSE(form.Control<TImage>(u"fixed").Picture().DecodingAhead());  // decoded when first needed
  form.Show();
  EXPECT_EQ(sized.BoundsRect(), Bounds(5, 6, 2, 2));
  EXPECT_EQ(form.Control<TImage>(u"hidden").BoundsRect(), Bounds(9, 9, 16, 8));
  EXPECT_EQ(form.Control<TImage>(u"fixed").BoundsRect(), Bounds(1, 1, 3, 3));
}

}  // namespace
}  // namespace qor::forms
