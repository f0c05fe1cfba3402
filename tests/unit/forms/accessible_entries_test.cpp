// What assistive technologies get from the form model: every entry with its role,
// name, verb, area and states; an entry run on their request through an event's
// trampoline after their call; and each focus move announced to the window.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms_fixture.h"

namespace qor::forms::testing {
namespace {

using headless::THeadlessWindow;

// The entries of the keyboard tests: the picture with its caption (top 100), the
// hidden image (top 200) and the button (top 300).
class AccessibleEntriesTest : public FormsTest {
 protected:
  AccessibleEntriesTest() : Form(App.CreateForm<TTestForm>()) {
    Form.Hidden().SetTop(200);
    Form.AddEntry({&Form.Button()}, u"Button");
    Form.AddEntry({&Form.Picture(), &Form.Caption1()});
    Form.AddEntry({&Form.Hidden()}, u"Hidden");
    Form.Picture().OnClick = [this](TObject* sender) { Runs.emplace_back("picture", sender); };
    Form.Button().OnClick = [this](TObject* sender) { Runs.emplace_back("button", sender); };
    Form.Hidden().OnClick = [this](TObject* sender) { Runs.emplace_back("hidden", sender); };
    Form.Show();
  }
  THeadlessWindow& W() { return Win(Form); }
  std::vector<TAccessibleEntry> Seen() { return W().Events().AccessibleEntries(); }

  TTestForm& Form;
  std::vector<std::pair<std::string, TObject*>> Runs;
};

TEST_F(AccessibleEntriesTest, EveryEntryInRingOrderWithRoleNameVerbAreaAndStates) {
  const std::vector<TAccessibleEntry> seen = Seen();
  ASSERT_EQ(seen.size(), 3u);
  const std::vector<rtl::String> names{u"Caption", u"Hidden", u"Button"};
  for (int i = 0; i < 3; ++i) {
    const TAccessibleEntry& e = seen[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.Name, names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(e.Role, TAccessibleRole::PushButton);
    EXPECT_EQ(e.DefaultAction, u"Нажать");
    EXPECT_EQ(e.Bounds, Form.Entries().Area(i));
    EXPECT_TRUE(e.Enabled);
    EXPECT_FALSE(e.Focused);
  }
  // A hidden entry is listed, marked invisible, and keeps its index once shown.
  EXPECT_TRUE(seen[0].Visible);
  EXPECT_FALSE(seen[1].Visible);
  EXPECT_TRUE(seen[2].Visible);
  Form.Hidden().Show();
  Form.Button().SetEnabled(false);
  const std::vector<TAccessibleEntry> later = Seen();
  EXPECT_TRUE(later[1].Visible);
  EXPECT_FALSE(later[2].Enabled);
  // Focus follows the keyboard.
  Ws.PressKey(W(), VK_TAB);
  Ws.PressKey(W(), VK_TAB);
  const std::vector<TAccessibleEntry> focused = Seen();
  EXPECT_EQ((std::vector<bool>{focused[0].Focused, focused[1].Focused, focused[2].Focused}),
            (std::vector<bool>{false, true, false}));
}

TEST_F(AccessibleEntriesTest, FocusMovesAreAnnouncedOncePerMove) {
  EXPECT_TRUE(W().FocusAnnouncements().empty());
  Ws.PressKey(W(), VK_TAB);   // Caption
  Ws.PressKey(W(), VK_TAB);   // Button (Hidden is skipped)
  Ws.PressKey(W(), VK_RIGHT);  // no move
  Ws.PressKey(W(), VK_UP);    // Caption
  Form.Button().Hide();
  Ws.PressKey(W(), VK_DOWN);  // Caption again: the only one left, no move
  EXPECT_EQ(W().FocusAnnouncements(), (std::vector<int>{0, 2, 0}));
}

TEST_F(AccessibleEntriesTest, AnActionRunsAfterTheCallAsTheClickDoes) {
  using TRun = std::pair<std::string, TObject*>;
  EXPECT_TRUE(W().Events().RunAccessibleAction(2));
  // Not inside the client's call.
  EXPECT_TRUE(Runs.empty());
  Ws.DrainPosted();
  EXPECT_EQ(Runs, (std::vector<TRun>{{"button", &Form.Button()}}));
  // The same handler with the same sender as a click on the entry's first control.
  Runs.clear();
  EXPECT_TRUE(W().Events().RunAccessibleAction(0));
  Ws.DrainPosted();
  Ws.Click(W(), TPoint{105, 105});
  EXPECT_EQ(Runs, (std::vector<TRun>{{"picture", &Form.Picture()}, {"picture", &Form.Picture()}}));
  // The focus stays where the keyboard left it.
  EXPECT_EQ(Form.Entries().Focused(), TFocusRing::kNone);
}

TEST_F(AccessibleEntriesTest, WhatAClickCouldNotRunIsRefused) {
  struct TCase {
    const char* What;
    std::function<void()> Arrange;
    int Index;
  };
  const TCase cases[] = {
      {"hidden entry", [] {}, 1},
      {"no such entry", [] {}, 3},
      {"negative index", [] {}, -1},
      {"disabled entry", [this] { Form.Button().SetEnabled(false); }, 2},
      {"hidden window", [this] { Form.Hide(); }, 2},
  };
  for (const TCase& c : cases) {
    c.Arrange();
    EXPECT_FALSE(W().Events().RunAccessibleAction(c.Index)) << c.What;
    Ws.DrainPosted();
    EXPECT_TRUE(Runs.empty()) << c.What;
    Form.Button().SetEnabled(true);
    Form.Show();
  }
}

TEST_F(AccessibleEntriesTest, NothingRunsWhileABoxIsOpenOrAfterTheFormIsGone) {
  // Asked while a box is open (the client answers from another process).
  Ws.BoxAnswerer = [this](const TBoxRequest&) {
    EXPECT_FALSE(W().Events().RunAccessibleAction(2));
    return IDOK;
  };
  App.MessageBox(u"Text", u"Caption");
  // Asked before the box opened, run after it did: refused then.
  Ws.BoxAnswerer = nullptr;
  EXPECT_TRUE(W().Events().RunAccessibleAction(2));
  Ws.BoxAnswerer = [this](const TBoxRequest&) {
    Ws.DrainPosted();
    return IDOK;
  };
  App.MessageBox(u"Text", u"Caption");
  EXPECT_TRUE(Runs.empty());

  // The form destroyed between the request and its turn.
  auto& owned = Form.CreateOwnedForm<TTestForm>();
  owned.AddEntry({&owned.Button()}, u"Button");
  bool ran = false;
  owned.Button().OnClick = [&](TObject*) { ran = true; };
  owned.Show();
  IWindowEvents& events = Win(owned).Events();
  owned.Release();
  ASSERT_TRUE(events.RunAccessibleAction(0));
  Ws.DrainPosted();
  EXPECT_EQ(Form.OwnedFormCount(), 0);
  EXPECT_FALSE(ran);
}

TEST_F(AccessibleEntriesTest, AHandlerRunThisWayThrowsIntoTheDefaultErrorBox) {
  Form.Button().OnClick = [](TObject*) { throw rtl::EConvertError(u"Bad value"); };
  ASSERT_TRUE(W().Events().RunAccessibleAction(2));
  Ws.DrainPosted();
  ASSERT_EQ(Ws.Boxes().size(), 1u);
  EXPECT_EQ(Ws.Boxes()[0].Request.Text, u"Bad value.");
  EXPECT_EQ(Ws.Boxes()[0].Request.Icon, TBoxIcon::Error);
  // Over the form whose entry ran.
  EXPECT_EQ(Ws.Boxes()[0].Request.Owner, Form.Handle());
  EXPECT_TRUE(W().Visible());
}

}  // namespace
}  // namespace qor::forms::testing
