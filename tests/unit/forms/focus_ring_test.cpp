// Keyboard access in the form model: the ring of entries, the keys that move the
// focus and run an entry, and the focus cue that stays hidden until the first key.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "forms_fixture.h"

namespace qor::forms::testing {
namespace {

using headless::TDrawOp;
using headless::THeadlessWindow;

// TTestForm with three entries, added out of order: the button (top 300), the
// picture with its caption (top 100) and the hidden image moved between them.
class FocusRingTest : public FormsTest {
 protected:
  FocusRingTest() : Form(App.CreateForm<TTestForm>()) {
    Form.Hidden().SetTop(200);
    Form.AddEntry({&Form.Button()}, u"Button");
    Form.AddEntry({&Form.Picture(), &Form.Caption1()});
    Form.AddEntry({&Form.Hidden()}, u"Hidden");
    // Each handler records itself and its sender.
    Form.Picture().OnClick = [this](TObject* sender) { Runs.emplace_back("picture", sender); };
    Form.Caption1().OnClick = [this](TObject* sender) { Runs.emplace_back("caption", sender); };
    Form.Button().OnClick = [this](TObject* sender) { Runs.emplace_back("button", sender); };
    Form.Hidden().OnClick = [this](TObject* sender) { Runs.emplace_back("hidden", sender); };
    Form.Show();
  }
  THeadlessWindow& W() { return Win(Form); }
  // The name of the focused entry after each key.
  std::vector<rtl::String> Walk(std::vector<std::pair<TKey, TShiftState>> keys) {
    std::vector<rtl::String> names;
    for (auto [key, shift] : keys) {
      Ws.PressKey(W(), key, shift);
      const int f = Form.Entries().Focused();
      names.push_back(f == TFocusRing::kNone ? rtl::String(u"-") : Form.Entries().Name(f));
    }
    return names;
  }
  std::vector<TDrawOp> FocusOps(const std::vector<TDrawOp>& ops) {
    std::vector<TDrawOp> focus;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(focus),
                 [](const TDrawOp& op) { return op.Kind == TDrawOp::opFocus; });
    return focus;
  }

  TTestForm& Form;
  std::vector<std::pair<std::string, TObject*>> Runs;
};

TEST_F(FocusRingTest, EntriesAreKeptTopToBottomAndNamedByTheirCaption) {
  const TFocusRing& ring = Form.Entries();
  ASSERT_EQ(ring.Count(), 3);
  EXPECT_EQ(ring.Name(0), u"Caption");
  EXPECT_EQ(ring.Name(1), u"Hidden");
  EXPECT_EQ(ring.Name(2), u"Button");
  for (int i = 0; i < ring.Count(); ++i) EXPECT_EQ(ring.Entry(i).Role, TAccessibleRole::PushButton);
  // The picture and its caption together.
  const TRect picture = Form.Picture().BoundsRect(), caption = Form.Caption1().BoundsRect();
  EXPECT_EQ(ring.Area(0), (TRect{picture.Left, picture.Top, std::max(picture.Right, caption.Right),
                                 std::max(picture.Bottom, caption.Bottom)}));
  EXPECT_EQ(ring.Focused(), TFocusRing::kNone);
}

TEST_F(FocusRingTest, TabAndArrowsWalkTheVisibleEntriesWrappingBothWays) {
  const TShiftState none;
  EXPECT_EQ(Walk({{VK_TAB, none}, {VK_TAB, none}, {VK_TAB, none}, {VK_DOWN, none}}),
            (std::vector<rtl::String>{u"Caption", u"Button", u"Caption", u"Button"}));
  EXPECT_EQ(Walk({{VK_TAB, ssShift}, {VK_TAB, ssShift}, {VK_UP, none}, {VK_UP, none}}),
            (std::vector<rtl::String>{u"Caption", u"Button", u"Caption", u"Button"}));
  // Other keys and Alt or Ctrl combinations do not move it.
  EXPECT_EQ(Walk({{VK_RIGHT, none}, {'A', none}, {VK_TAB, ssCtrl}, {VK_DOWN, ssAlt}}),
            (std::vector<rtl::String>(4, u"Button")));
}

TEST_F(FocusRingTest, TheFirstStepFromNoFocusLandsOnTheLastEntryGoingBack) {
  EXPECT_EQ(Walk({{VK_UP, {}}}), (std::vector<rtl::String>{u"Button"}));
}

TEST_F(FocusRingTest, AShownEntryJoinsInItsPlaceAndAHiddenOneIsSkipped) {
  Form.Hidden().Show();
  EXPECT_EQ(Walk({{VK_TAB, {}}, {VK_TAB, {}}, {VK_TAB, {}}, {VK_TAB, {}}}),
            (std::vector<rtl::String>{u"Caption", u"Hidden", u"Button", u"Caption"}));
  Form.Button().Hide();
  EXPECT_EQ(Walk({{VK_TAB, {}}, {VK_TAB, {}}}), (std::vector<rtl::String>{u"Hidden", u"Caption"}));
  // A disabled entry is skipped as a hidden one is.
  Form.Hidden().SetEnabled(false);
  EXPECT_EQ(Walk({{VK_TAB, {}}}), (std::vector<rtl::String>{u"Caption"}));
}

TEST_F(FocusRingTest, EnterAndSpaceRunTheFocusedEntrysClickHandler) {
  // Nothing is focused before the first move: Enter and Space run nothing.
  Ws.PressKey(W(), VK_RETURN);
  Ws.PressKey(W(), VK_SPACE);
  EXPECT_TRUE(Runs.empty());
  Ws.PressKey(W(), VK_TAB);
  Ws.PressKey(W(), VK_RETURN);
  Ws.PressKey(W(), VK_SPACE);
  Ws.PressKey(W(), VK_TAB);
  Ws.PressKey(W(), VK_SPACE);
  // With Alt (the system menu) or Ctrl, no.
  Ws.PressKey(W(), VK_SPACE, ssAlt);
  Ws.PressKey(W(), VK_RETURN, ssCtrl);
  // The sender is the entry's first control, as for a click on it.
  using TRun = std::pair<std::string, TObject*>;
  EXPECT_EQ(Runs, (std::vector<TRun>{{"picture", &Form.Picture()}, {"picture", &Form.Picture()},
                                     {"button", &Form.Button()}}));
  // The same handler a click on the entry's first control runs.
  Ws.Click(W(), TPoint{105, 105});
  EXPECT_EQ(Runs.back(), TRun("picture", &Form.Picture()));
}

TEST_F(FocusRingTest, AHandlerRunByAKeyThrowsIntoTheDefaultErrorBox) {
  Form.Button().OnClick = [](TObject*) { throw rtl::EConvertError(u"Bad value"); };
  Ws.PressKey(W(), VK_UP);
  Ws.PressKey(W(), VK_RETURN);
  ASSERT_EQ(Ws.Boxes().size(), 1u);
  EXPECT_EQ(Ws.Boxes()[0].Request.Text, u"Bad value.");
  EXPECT_EQ(Ws.Boxes()[0].Request.Icon, TBoxIcon::Error);
  EXPECT_TRUE(W().Visible());
}

TEST_F(FocusRingTest, TheCueIsHiddenUntilTheFirstKeyThenDrawnOverEverything) {
  const std::vector<TDrawOp> before = Ws.Paint(W());
  EXPECT_TRUE(FocusOps(before).empty());
  EXPECT_FALSE(Form.FocusCueShown());
  // Pointer use shows nothing either.
  Ws.Click(W(), TPoint{310, 310});
  EXPECT_TRUE(FocusOps(Ws.Paint(W())).empty());

  // The first key shows the cue once an entry has the focus.
  Ws.PressKey(W(), 'A');
  EXPECT_TRUE(Form.FocusCueShown());
  EXPECT_TRUE(FocusOps(Ws.Paint(W())).empty());
  Ws.LeaveWindow(W());
  Ws.PressKey(W(), VK_TAB);
  EXPECT_TRUE(W().Invalidated());
  std::vector<TDrawOp> after = Ws.Paint(W());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().Kind, TDrawOp::opFocus);
  EXPECT_EQ(after.back().Rect, Form.Entries().Area(0));
  EXPECT_EQ(FocusOps(after).size(), 1u);
  // Under the cue, the window is drawn as before.
  after.pop_back();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].Kind, before[i].Kind) << i;
    EXPECT_EQ(after[i].Rect, before[i].Rect) << i;
  }
  // A paint that misses the entry draws no cue; a hidden focused entry has none.
  EXPECT_TRUE(FocusOps(Ws.Paint(W(), TRect{0, 0, 50, 50})).empty());
  Form.Picture().Hide();
  EXPECT_TRUE(FocusOps(Ws.Paint(W())).empty());
}

TEST_F(FormsTest, AFormWithoutEntriesIgnoresTheKeysAndShowsNoCue) {
  auto& form = App.CreateForm<TTestForm>();
  int clicks = 0;
  form.Picture().OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  for (TKey key : {VK_TAB, VK_DOWN, VK_RETURN, VK_SPACE}) Ws.PressKey(Win(form), key);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(form.FocusCueShown());
  for (const TDrawOp& op : Ws.Paint(Win(form))) EXPECT_NE(op.Kind, TDrawOp::opFocus);
}

}  // namespace
}  // namespace qor::forms::testing
