// The main window from the keyboard: its entries in both layouts, the hidden ones
// joining when shown, and every entry run by Enter or Space with the outcome of a
// click on it.
#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "main_form_fixture.h"

namespace qor::testing {
namespace {

using headless::TDrawOp;

// Adds keyboard and assistive-technology drivers to the MainFormTest fixture; every helper acts on
// the current Form through its Window(), so each must follow a Create().
class MainFormKeysTest : public MainFormTest {
 protected:
  // The names of the entries that Tab visits from the start, once round the ring.
  std::vector<rtl::String> TabRound() {
    // Collects focused names until focus falls to kNone or the first name comes back. With entries
    // A, B, C and Tab wrapping, the focus goes A, B, C, A, so the result is {A, B, C}. An empty
    // ring gives an empty list at the first Tab.
    std::vector<rtl::String> names;
    for (;;) {
      Widgetset.PressKey(Window(), forms::VK_TAB);
      const int f = Form->Entries().Focused();
      if (f == forms::TFocusRing::kNone) break;
      rtl::String name = Form->Entries().Name(f);
      if (!names.empty() && name == names.front()) break;
      names.push_back(std::move(name));
    }
    return names;
  }
  // Tabs to the named entry and presses key there.
  void RunByKey(rtl::StringView name, forms::TKey key) {
    // At most Count() Tabs, one round from the start. Each Tab moves before the check, so the
    // first Tab is tested on the first entry, not on the unfocused start.
    for (int i = 0; i < Form->Entries().Count(); ++i) {
      Widgetset.PressKey(Window(), forms::VK_TAB);
      if (Form->Entries().Name(Form->Entries().Focused()) == name) {
        // Draining runs whatever the key posted, so its shell calls, processes and closing are
        // logged before the caller reads them.
        Widgetset.PressKey(Window(), key);
        Widgetset.DrainPosted();
        return;
      }
    }
    // Reached only when no Tab in the round landed on the name.
    ADD_FAILURE() << "no entry " << rtl::StringToUtf8(name);
  }
  // Runs the named entry as an assistive technology does.
  void RunByAccessibleAction(rtl::StringView name) {
    // The index into this list is the one RunAccessibleAction takes, so the first entry with a
    // matching name is the one run.
    const std::vector<forms::TAccessibleEntry> entries = Window().Events().AccessibleEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].Name != name) continue;
      EXPECT_TRUE(Window().Events().RunAccessibleAction(static_cast<int>(i)));
      Widgetset.DrainPosted();
      return;
    }
    ADD_FAILURE() << "no entry " << rtl::StringToUtf8(name);
  }
  // The names of the entries an assistive technology sees, and of the visible ones.
  std::pair<std::vector<rtl::String>, std::vector<rtl::String>> AccessibleNames() {
    // The first list holds every entry in order, hidden ones too. The second keeps only those
    // flagged Visible. Every entry must report the push-button role.
    std::pair<std::vector<rtl::String>, std::vector<rtl::String>> names;
    for (const forms::TAccessibleEntry& e : Window().Events().AccessibleEntries()) {
      EXPECT_EQ(e.Role, forms::TAccessibleRole::PushButton);
      names.first.push_back(e.Name);
      if (e.Visible) names.second.push_back(e.Name);
    }
    return names;
  }
};

TEST_F(MainFormKeysTest, AssistiveTechnologiesSeeEveryEntryAndWhichAreShownInBothLayouts) {
  Create();
  auto [all, shown] = AccessibleNames();
  EXPECT_EQ(all, (std::vector<rtl::String>{u"Презентационные материалы", u"Брошюра", u"Описание", u"Установка",
                                           u"Запуск/Обновление", u"Выход"}));
  EXPECT_EQ(shown, (std::vector<rtl::String>{u"Брошюра", u"Описание", u"Выход"}));
  // Create is called again after Install so the form is built for the installed layout, where
  // Установка becomes Переустановка and Запуск/Обновление is shown.
  Install();
  Create();
  std::tie(all, shown) = AccessibleNames();
  EXPECT_EQ(all, (std::vector<rtl::String>{u"Презентационные материалы", u"Брошюра", u"Описание", u"Переустановка",
                                           u"Запуск/Обновление", u"Выход"}));
  EXPECT_EQ(shown, (std::vector<rtl::String>{u"Брошюра", u"Описание", u"Запуск/Обновление", u"Выход"}));
}

TEST_F(MainFormKeysTest, InstalledLayoutRingTopToBottom) {
  Install();
  Create();
  // Only shown entries are in the ring. Presentations and Reinstall stay hidden here, so Tab skips
  // them.
  EXPECT_EQ(TabRound(), (std::vector<rtl::String>{u"Брошюра", u"Описание", u"Запуск/Обновление", u"Выход"}));
  for (int i = 0; i < Form->Entries().Count(); ++i)
    EXPECT_EQ(Form->Entries().Entry(i).Role, forms::TAccessibleRole::PushButton);
}

TEST_F(MainFormKeysTest, NotInstalledLayoutRingSkipsLaunchUpdate) {
  Create();
  EXPECT_EQ(TabRound(), (std::vector<rtl::String>{u"Брошюра", u"Описание", u"Выход"}));
  // Backwards from the start: the last entry first.
  Widgetset.PressKey(Window(), forms::VK_UP);
  Widgetset.PressKey(Window(), forms::VK_UP);
  EXPECT_EQ(Form->Entries().Name(Form->Entries().Focused()), u"Описание");
}

TEST_F(MainFormKeysTest, HiddenEntriesJoinInTheirPlaceWhenShown) {
  Install();
  Create();
  // Showing the three hidden controls puts their entries in the ring at their own places in the
  // order, not at its end.
  Form->imgAdditional->Show();
  Form->Image4->Show();
  Form->Label2->Show();
  EXPECT_EQ(TabRound(), (std::vector<rtl::String>{u"Презентационные материалы", u"Брошюра", u"Описание",
                                                  u"Переустановка", u"Запуск/Обновление", u"Выход"}));
}

// Each entry's key outcome equals its click outcome: the same shell calls, started
// processes, boxes and closing.
struct TEntryCase {
  // Names the test instance and is what PrintTo writes.
  const char* Id;
  const char16_t* Name;
  // A plain function pointer picks the control from whichever form the current run created, since
  // each run builds a new one.
  forms::TControl* (*Control)(TMainForm&);  // the control a click goes to
  forms::TKey Key;
};
// Lets gtest print a case by its Id rather than as raw bytes.
void PrintTo(const TEntryCase& c, std::ostream* os) { *os << c.Id; }

class MainFormKeyActionTest : public MainFormKeysTest, public ::testing::WithParamInterface<TEntryCase> {
 protected:
  struct TOutcome {
    // Each shell call is kept as "File Parameters" and each started process as its command line. A
    // call without parameters ends in a trailing space.
    std::vector<rtl::String> Shell, Processes;
    bool Closed = false;
  };
  template <class Run>
  TOutcome Outcome(Run run) {
    // The logs grow across the three runs of one test, so each outcome counts only the calls made
    // after these sizes.
    const std::size_t shell = ShellCalls().size(), processes = Platform.Processes().Calls().size();
    Create();
    // Shown so that the Reinstall and Launch/Update entries are in the ring and can be reached by
    // key.
    Form->Image4->Show();
    Form->Label2->Show();
    run();
    TOutcome o;
    for (std::size_t i = shell; i < ShellCalls().size(); ++i)
      o.Shell.push_back(ShellCalls()[i].File + u" " + ShellCalls()[i].Parameters.value_or(u""));
    for (std::size_t i = processes; i < Platform.Processes().Calls().size(); ++i)
      o.Processes.push_back(Platform.Processes().Calls()[i].CommandLine);
    o.Closed = Closed();
    return o;
  }
};

TEST_P(MainFormKeyActionTest, KeyRunsWhatAClickRuns) {
  Install();
  SetVersion(u"5");
  Platform.Files().SetFile(u"..\\img\\cd_2.jpg", "advert");
  Platform.Files().AddDirectory(u"C:\\Program Files\\Quillbox\\img");
  const TEntryCase& c = GetParam();
  const TOutcome byClick = Outcome([&] { Click(*c.Control(*Form)); });
  // Boxes are counted once the click has run. The key and accessible runs must each add the same
  // number, so the total is three times the click's. For example, one box per run gives 3.
  const std::size_t boxes = Widgetset.Boxes().size();
  const TOutcome byKey = Outcome([&] { RunByKey(c.Name, c.Key); });
  const TOutcome byAction = Outcome([&] { RunByAccessibleAction(c.Name); });
  EXPECT_EQ(Widgetset.Boxes().size(), 3 * boxes);
  for (const TOutcome* other : {&byKey, &byAction}) {
    EXPECT_EQ(other->Shell, byClick.Shell);
    EXPECT_EQ(other->Processes, byClick.Processes);
    EXPECT_EQ(other->Closed, byClick.Closed);
  }
  // Without this check, a case where all three runs do nothing would pass by comparing empty
  // outcomes.
  EXPECT_TRUE(!byClick.Shell.empty() || !byClick.Processes.empty() || byClick.Closed) << "the click did nothing";
}

// Each case pairs its entry with Enter or Space, so both keys are covered across the suite. The
// name generator turns the Id into the instance name.
INSTANTIATE_TEST_SUITE_P(
    Entries, MainFormKeyActionTest,
    ::testing::Values(TEntryCase{"Brochure", u"Брошюра", [](TMainForm& f) -> forms::TControl* { return f.Image2; },
                                 forms::VK_RETURN},
                      TEntryCase{"Description", u"Описание", [](TMainForm& f) -> forms::TControl* { return f.Label1; },
                                 forms::VK_SPACE},
                      TEntryCase{"Reinstall", u"Переустановка", [](TMainForm& f) -> forms::TControl* { return f.Image4; },
                                 forms::VK_RETURN},
                      TEntryCase{"LaunchUpdate", u"Запуск/Обновление",
                                 [](TMainForm& f) -> forms::TControl* { return f.Label4; }, forms::VK_SPACE},
                      TEntryCase{"Exit", u"Выход", [](TMainForm& f) -> forms::TControl* { return f.Image5; },
                                 forms::VK_RETURN}),
    [](const ::testing::TestParamInfo<TEntryCase>& info) { return std::string(info.param.Id); });

// Before any key the window paints exactly as without keyboard access; the first
// key adds only the cue, over the focused entry's picture and caption.
TEST_F(MainFormKeysTest, TheCueAppearsOnlyAfterAKey) {
  Install();
  Create();
  const std::vector<TDrawOp> before = Widgetset.Paint(Window());
  for (const TDrawOp& op : before) EXPECT_NE(op.Kind, TDrawOp::opFocus);
  // Two Tabs focus the second entry of the installed ring, Описание.
  Widgetset.PressKey(Window(), forms::VK_TAB);
  Widgetset.PressKey(Window(), forms::VK_TAB);
  const std::vector<TDrawOp>& after = Widgetset.Paint(Window());
  // Focus adds exactly one draw op, at the end, so everything drawn before it is unchanged.
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back().Kind, TDrawOp::opFocus);
  // The Description picture and its caption.
  const forms::TRect picture = Form->Image3->BoundsRect(), caption = Form->Label1->BoundsRect();
  // The cue starts at the picture's top-left corner and reaches the farther right and bottom edges
  // of the picture and the caption.
  EXPECT_EQ(after.back().Rect, (forms::TRect{picture.Left, picture.Top, std::max(picture.Right, caption.Right),
                                             std::max(picture.Bottom, caption.Bottom)}));
}

}  // namespace
}  // namespace qor::testing
