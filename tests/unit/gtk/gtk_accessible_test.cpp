// A GTK window's drawing area as ATK clients get it: one push-button child per
// entry of the model with name, states, extents and the action "click" handed to
// the model; focus moves notified; children held past the window defunct.
#include <gtest/gtest.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/gtk/gtk_widgetset.h"
#include "forms/gtk/gtk_window.h"

namespace qor::forms::gtk {
namespace {

// Stands in for the window's model: its entries are what the accessible children show, and an
// action request is recorded and then answered with the entry's Visible flag, so the hidden second
// entry refuses its action.
class TEntries final : public IWindowEvents {
 public:
  void Paint(ICanvas&, const TRect&) noexcept override {}
  void Input(const TInputEvent&) noexcept override {}
  std::vector<TAccessibleEntry> AccessibleEntries() noexcept override { return Entries; }
  bool RunAccessibleAction(int index) noexcept override {
    // Recorded before answering, so a refused request still appears in Requests, as index 1 does
    // below.
    Requests.push_back(index);
    return Entries.at(static_cast<std::size_t>(index)).Visible;
  }
  std::vector<TAccessibleEntry> Entries;
  std::vector<int> Requests;
};

// Every entry is enabled and carries a localized default action, which the child reports as the
// localized name of its one action.
TAccessibleEntry Entry(const char16_t* name, TRect bounds, bool visible) {
  TAccessibleEntry e;
  e.Name = name;
  e.DefaultAction = u"Нажать";
  e.Bounds = bounds;
  e.Visible = visible;
  e.Enabled = true;
  return e;
}

// atk_object_ref_accessible_child hands back a new reference; TAtkRef releases it when it goes out
// of scope.
struct TUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using TAtkRef = std::unique_ptr<AtkObject, TUnref>;

bool HasState(AtkObject* object, AtkStateType state) {
  // The state set comes back referenced, so it is unreffed once the one state has been read.
  AtkStateSet* states = atk_object_ref_state_set(object);
  const bool has = atk_state_set_contains_state(states, state);
  g_object_unref(states);
  return has;
}

class GtkAccessibleTest : public ::testing::Test {
 protected:
  GtkAccessibleTest() {
    // The second entry is hidden, so its child lacks ATK_STATE_VISIBLE and its action is refused.
    Events.Entries = {Entry(u"Брошюра", TRect{10, 20, 110, 80}, true),
                      Entry(u"Установка", TRect{10, 100, 110, 160}, false),
                      Entry(u"Выход", TRect{10, 200, 210, 240}, true)};
    TWindowParams p;
    p.ClientWidth = 300;
    p.ClientHeight = 260;
    p.Caption = u"Квиллбокс «ЛОРАНТА»";
    Window = Ws->CreateWindow(p, Events);
    // Area is the accessible object of the window's only child widget, the drawing area whose
    // children the tests inspect.
    Area = gtk_widget_get_accessible(gtk_bin_get_child(GTK_BIN(static_cast<TGtkWindow&>(*Window).Window())));
  }
  TAtkRef Child(int index) { return TAtkRef(atk_object_ref_accessible_child(Area, index)); }

  std::unique_ptr<IWidgetset> Ws = CreateGtkWidgetset(nullptr, nullptr);
  // Declared before Window, so the window is destroyed first and never outlives the model it
  // calls.
  TEntries Events;
  std::unique_ptr<INativeWindow> Window;
  AtkObject* Area = nullptr;
};

TEST_F(GtkAccessibleTest, OnePushButtonPerEntryWithNameStatesExtentsAndAction) {
  ASSERT_EQ(atk_object_get_n_accessible_children(Area), 3);
  // Index 3 is one past the three entries and yields no object.
  EXPECT_EQ(Child(3), nullptr);
  const char* names[] = {"Брошюра", "Установка", "Выход"};
  for (int i = 0; i < 3; ++i) {
    TAtkRef child = Child(i);
    ASSERT_NE(child, nullptr);
    // A second lookup returns the same object, so state and signals attach to one child per entry.
    EXPECT_EQ(Child(i).get(), child.get()) << "one object per entry";
    EXPECT_STREQ(atk_object_get_name(child.get()), names[i]);
    EXPECT_EQ(atk_object_get_role(child.get()), ATK_ROLE_PUSH_BUTTON);
    EXPECT_EQ(atk_object_get_parent(child.get()), Area);
    EXPECT_EQ(atk_object_get_index_in_parent(child.get()), i);
    EXPECT_TRUE(HasState(child.get(), ATK_STATE_FOCUSABLE));
    EXPECT_EQ(HasState(child.get(), ATK_STATE_VISIBLE), i != 1) << i;
    AtkAction* action = ATK_ACTION(child.get());
    EXPECT_EQ(atk_action_get_n_actions(action), 1);
    EXPECT_STREQ(atk_action_get_name(action, 0), "click");
    EXPECT_STREQ(atk_action_get_localized_name(action, 0), "Нажать");
    gint x, y, w, h;
    atk_component_get_extents(ATK_COMPONENT(child.get()), &x, &y, &w, &h, ATK_XY_PARENT);
    const TRect& b = Events.Entries[static_cast<std::size_t>(i)].Bounds;
    // Extents relative to the parent are the entry's bounds: the third entry, {10, 200, 210, 240},
    // gives 10, 200, 200, 40.
    EXPECT_EQ((std::vector<gint>{x, y, w, h}), (std::vector<gint>{b.Left, b.Top, b.Width(), b.Height()}));
  }
  // The action is the model's to run or refuse.
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(Child(2).get()), 0));
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Child(1).get()), 0));
  // Action index 1 does not exist, so the model is never asked and Requests stays {2, 1}.
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Child(2).get()), 1));
  EXPECT_EQ(Events.Requests, (std::vector<int>{2, 1}));
}

TEST_F(GtkAccessibleTest, FocusMovesAreNotified) {
  TAtkRef first = Child(0), last = Child(2);
  std::vector<std::string> seen;
  // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK can
  // take.
  auto onState = +[](AtkObject* object, gchar* name, gboolean set, gpointer out) {
    static_cast<std::vector<std::string>*>(out)->push_back(std::string(atk_object_get_name(object)) + " " + name +
                                                           (set ? " on" : " off"));
  };
  auto onDescendant = +[](AtkObject*, gpointer child, gpointer out) {
    static_cast<std::vector<std::string>*>(out)->push_back(std::string("active ") +
                                                           atk_object_get_name(ATK_OBJECT(child)));
  };
  g_signal_connect(first.get(), "state-change", G_CALLBACK(onState), &seen);
  g_signal_connect(last.get(), "state-change", G_CALLBACK(onState), &seen);
  g_signal_connect(Area, "active-descendant-changed", G_CALLBACK(onDescendant), &seen);
  Window->AccessibleFocusChanged(0);
  Window->AccessibleFocusChanged(2);
  // Moving focus from entry 0 to entry 2 clears the old child's focused state before setting the
  // new one's.
  EXPECT_EQ(seen, (std::vector<std::string>{"Брошюра focused on", "active Брошюра", "Брошюра focused off",
                                            "Выход focused on", "active Выход"}));
  // The handlers write into the local vector, so they are disconnected before it goes out of
  // scope.
  for (gpointer object : {static_cast<gpointer>(Area), static_cast<gpointer>(first.get()),
                          static_cast<gpointer>(last.get())})
    g_signal_handlers_disconnect_by_data(object, &seen);
}

TEST_F(GtkAccessibleTest, AChildHeldPastItsWindowIsDefunctAndCallsNothing) {
  TAtkRef child = Child(2);
  // The child reference outlives the window that built it.
  Window.reset();
  EXPECT_TRUE(HasState(child.get(), ATK_STATE_DEFUNCT));
  EXPECT_EQ(atk_object_get_name(child.get()), nullptr);
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(child.get()), 0));
  gint x, y, w, h;
  atk_component_get_extents(ATK_COMPONENT(child.get()), &x, &y, &w, &h, ATK_XY_SCREEN);
  // A defunct child reports -1 extents instead of reaching the model.
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(Events.Requests.empty());
}

}  // namespace
}  // namespace qor::forms::gtk
