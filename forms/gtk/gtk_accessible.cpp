/*
 * Presents a GTK drawing area to ATK clients as an accessible object whose children stand for the
 * model's entries. Each child is made the first time a client asks for its index, and it asks the
 * model through IWindowEvents again on every query for its name, role, states, bounds and action.
 * The widget struct holds the events pointer and the scale, the area's object caches the children
 * by index, and each child keeps its area and index. DisconnectEntryArea clears the events pointer
 * and detaches every child, which then reports itself defunct. AnnounceEntryFocus moves the
 * focused state between children.
 */
#include "forms/gtk/gtk_accessible.h"

#include <gtk/gtk-a11y.h>

#include <vector>

namespace qor::forms::gtk {

GType qor_entry_area_get_type();
GType qor_area_accessible_get_type();
GType qor_entry_accessible_get_type();

namespace {

// Instance layout of the drawing area type; the GtkDrawingArea must stay the first member, because
// AsArea reinterprets the widget pointer as this struct.
struct QorEntryArea {
  GtkDrawingArea Parent;
  IWindowEvents* Events;     // null once the model is gone
  AtkObject* Accessible;     // ours, once a client asked for it (owned by the widget)
  int Dpi;                   // the window's density
  int ToolkitScale;          // device pixels per unit of the area
};
struct QorEntryAreaClass {
  GtkDrawingAreaClass ParentClass;
};

struct QorAreaAccessible {
  GtkWidgetAccessible Parent;
  GPtrArray* Children;  // the entries' objects made so far, by index (null slots for the rest)
  // Index of the entry last announced as focused, -1 for none; AnnounceEntryFocus reads it to
  // clear the previous child's focused state.
  int Focused;
};
struct QorAreaAccessibleClass {
  GtkWidgetAccessibleClass ParentClass;
};

struct QorEntryAccessible {
  AtkObject Parent;
  QorAreaAccessible* Area;  // kept alive by the parent reference every child holds
  // Position in the model's entry list, fixed when the child is made, so the child answers for
  // whichever entry sits at that index when it is asked.
  int Index;
  gchar* Name;    // the strings ATK hands out stay valid until the next call
  gchar* Verb;
};
struct QorEntryAccessibleClass {
  AtkObjectClass ParentClass;
};

// These casts hold only because each struct begins with its parent instance.
QorEntryArea* AsArea(gpointer p) { return reinterpret_cast<QorEntryArea*>(p); }
QorAreaAccessible* AsAreaAccessible(gpointer p) { return reinterpret_cast<QorAreaAccessible*>(p); }
QorEntryAccessible* AsEntry(gpointer p) { return reinterpret_cast<QorEntryAccessible*>(p); }

// ---- the model behind an object

IWindowEvents* EventsOf(QorAreaAccessible* area) {
  // Null when the accessible has lost its widget; Events is null after DisconnectEntryArea, and
  // either way the result is null.
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(area));
  return widget ? AsArea(widget)->Events : nullptr;
}

// The whole list is fetched again on every call; a disconnected model gives an empty list, so the
// child count drops to zero.
std::vector<TAccessibleEntry> EntriesOf(QorAreaAccessible* area) {
  IWindowEvents* events = EventsOf(area);
  return events ? events->AccessibleEntries() : std::vector<TAccessibleEntry>();
}

// Copies out the entry at the child's index; false for a detached child, a gone model, or a list
// that shrank below the index, such as index 3 when two entries remain.
bool EntryOf(QorEntryAccessible* entry, TAccessibleEntry& out) {
  if (!entry->Area) return false;
  std::vector<TAccessibleEntry> entries = EntriesOf(entry->Area);
  if (entry->Index < 0 || entry->Index >= static_cast<int>(entries.size())) return false;
  out = std::move(entries[static_cast<std::size_t>(entry->Index)]);
  return true;
}

// Only push buttons have an ATK role here; any other role becomes ATK_ROLE_UNKNOWN.
AtkRole RoleOf(TAccessibleRole role) {
  switch (role) {
    case TAccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
  }
  return ATK_ROLE_UNKNOWN;
}

// The window that holds the area is the one with the keyboard focus.
bool WindowActive(QorAreaAccessible* area) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(area));
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  return top && GTK_IS_WINDOW(top) && gtk_window_is_active(GTK_WINDOW(top));
}

// ATK callers do not free the returned string, so each child keeps one buffer per kind, freed on
// the next call or in EntryFinalize.
const gchar* Keep(gchar*& slot, const rtl::String& text) {
  g_free(slot);
  slot = g_strdup(rtl::StringToUtf8(text).c_str());
  return slot;
}

// ---- an entry: AtkObject, AtkComponent, AtkAction

const gchar* EntryName(AtkObject* object) {
  QorEntryAccessible* self = AsEntry(object);
  TAccessibleEntry entry;
  if (!EntryOf(self, entry)) return nullptr;
  return Keep(self->Name, entry.Name);
}

AtkRole EntryRole(AtkObject* object) {
  TAccessibleEntry entry;
  // A child whose entry is gone still reports the push button role.
  return EntryOf(AsEntry(object), entry) ? RoleOf(entry.Role) : ATK_ROLE_PUSH_BUTTON;
}

gint EntryIndex(AtkObject* object) { return AsEntry(object)->Index; }

AtkStateSet* EntryStates(AtkObject* object) {
  QorEntryAccessible* self = AsEntry(object);
  AtkStateSet* states = atk_state_set_new();
  TAccessibleEntry entry;
  // A child without an entry reports only defunct.
  if (!EntryOf(self, entry)) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
  if (entry.Enabled) {
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  }
  if (entry.Visible) {
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(self->Area));
    // Showing also needs the area widget mapped, not only the entry visible.
    if (widget && gtk_widget_get_mapped(widget)) atk_state_set_add_state(states, ATK_STATE_SHOWING);
  }
  // Reported focused only while the toplevel window is active, so the entries of a background
  // window are not announced as focused.
  if (entry.Focused && entry.Visible && WindowActive(self->Area)) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  return states;
}

void EntryGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
  *x = *y = *width = *height = -1;
  QorEntryAccessible* self = AsEntry(component);
  TAccessibleEntry entry;
  if (!EntryOf(self, entry)) return;
  gint ox = 0, oy = 0;
  // For ATK_XY_PARENT the offsets stay zero, so the bounds are relative to the area.
  if (type != ATK_XY_PARENT) {
    // The area's own window on the screen; for window coordinates, less the
    // toplevel's. Not on the screen: no place.
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(self->Area));
    GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!own) return;
    gdk_window_get_origin(own, &ox, &oy);
    if (type == ATK_XY_WINDOW) {
      gint tx = 0, ty = 0;
      gdk_window_get_origin(gdk_window_get_toplevel(own), &tx, &ty);
      ox -= tx;
      oy -= ty;
    }
  }
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(self->Area));
  const QorEntryArea* area = widget ? AsArea(widget) : nullptr;
  // Entry bounds are layout pixels: they become device pixels at the window's density, and those
  // are then divided by the toolkit scale into area units.
  const TRect device = TDpiScale(area ? area->Dpi : TDpiScale::kBaseDpi).ToDevice(entry.Bounds);
  // Left and top round down and right and bottom round up, so the box covers every device pixel;
  // with unit 2, device left 5 and right 10 give x 2 and width 5 - 2 = 3.
  const int unit = area ? area->ToolkitScale : 1;
  *x = ox + device.Left / unit;
  *y = oy + device.Top / unit;
  *width = (device.Right + unit - 1) / unit - device.Left / unit;
  *height = (device.Bottom + unit - 1) / unit - device.Top / unit;
}

void EntryComponentInit(AtkComponentIface* iface) { iface->get_extents = EntryGetExtents; }

constexpr const char* kClick = "click";  // ATK's name of a push button's action

gint EntryActionCount(AtkAction*) { return 1; }

// Only action 0 runs, and only while the model is connected; the model's RunAccessibleAction
// decides whether the entry can run now.
gboolean EntryDoAction(AtkAction* action, gint i) {
  QorEntryAccessible* self = AsEntry(action);
  IWindowEvents* events = self->Area ? EventsOf(self->Area) : nullptr;
  if (i != 0 || !events) return FALSE;
  return events->RunAccessibleAction(self->Index) ? TRUE : FALSE;
}

const gchar* EntryActionName(AtkAction*, gint i) { return i == 0 ? kClick : nullptr; }

// The model's own verb for the entry, held in Verb until the next call.
const gchar* EntryActionLocalizedName(AtkAction* action, gint i) {
  QorEntryAccessible* self = AsEntry(action);
  TAccessibleEntry entry;
  if (i != 0 || !EntryOf(self, entry)) return nullptr;
  return Keep(self->Verb, entry.DefaultAction);
}

void EntryActionInit(AtkActionIface* iface) {
  iface->get_n_actions = EntryActionCount;
  iface->do_action = EntryDoAction;
  iface->get_name = EntryActionName;
  iface->get_localized_name = EntryActionLocalizedName;
}

}  // namespace

// Entries are plain AtkObjects that implement component for bounds and action for the click.
G_DEFINE_TYPE_WITH_CODE(QorEntryAccessible, qor_entry_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, EntryComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, EntryActionInit))

static void qor_entry_accessible_init(QorEntryAccessible* self) {
  // Index -1 and a null Area make an unattached child answer as detached until ChildAt fills them
  // in.
  self->Area = nullptr;
  self->Index = -1;
  self->Name = nullptr;
  self->Verb = nullptr;
}

static void EntryFinalize(GObject* object) {
  QorEntryAccessible* self = AsEntry(object);
  // Frees the last strings that Keep handed out.
  g_free(self->Name);
  g_free(self->Verb);
  G_OBJECT_CLASS(qor_entry_accessible_parent_class)->finalize(object);
}

static void qor_entry_accessible_class_init(QorEntryAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = EntryFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = EntryName;
  atk->get_role = EntryRole;
  atk->get_index_in_parent = EntryIndex;
  atk->ref_state_set = EntryStates;
}

// ---- the area's object: the entries as its children

namespace {

// Makes and caches the child for an index on first request; the model's current count bounds the
// index, so -1, an index past the end, or a released cache gives null. The array grows with null
// slots, so asking for index 4 at length 2 leaves slots 2 and 3 empty. The slot holds the area's
// reference to the child, and the child's parent reference to the area closes the cycle that
// DisconnectEntryArea breaks.
AtkObject* ChildAt(QorAreaAccessible* area, int index) {
  if (!area->Children || index < 0 || index >= static_cast<int>(EntriesOf(area).size())) return nullptr;
  if (static_cast<int>(area->Children->len) <= index) g_ptr_array_set_size(area->Children, index + 1);
  gpointer& slot = g_ptr_array_index(area->Children, static_cast<guint>(index));
  if (!slot) {
    QorEntryAccessible* entry = AsEntry(g_object_new(qor_entry_accessible_get_type(), nullptr));
    entry->Area = area;
    entry->Index = index;
    atk_object_set_parent(ATK_OBJECT(entry), ATK_OBJECT(area));
    slot = entry;
  }
  return ATK_OBJECT(slot);
}

gint AreaChildCount(AtkObject* object) { return static_cast<gint>(EntriesOf(AsAreaAccessible(object)).size()); }

// ref_child returns a new reference, so the cached child is reffed for the caller.
AtkObject* AreaRefChild(AtkObject* object, gint index) {
  AtkObject* child = ChildAt(AsAreaAccessible(object), index);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

}  // namespace

G_DEFINE_TYPE(QorAreaAccessible, qor_area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

static void qor_area_accessible_init(QorAreaAccessible* self) {
  // Slots of entries no client has asked for stay empty.
  self->Children = g_ptr_array_new_with_free_func([](gpointer child) {
    if (child) g_object_unref(child);
  });
  // -1 means no entry has been announced yet.
  self->Focused = -1;
}

// The data passed in is the widget; recording the object there lets DisconnectEntryArea and
// AnnounceEntryFocus reach it, and until a client asks they return early.
static void AreaInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(qor_area_accessible_parent_class)->initialize(object, data);
  AsArea(data)->Accessible = object;
}

static void AreaFinalize(GObject* object) {
  QorAreaAccessible* self = AsAreaAccessible(object);
  // Children is already null when DisconnectEntryArea has released it.
  if (self->Children) g_ptr_array_unref(self->Children);
  G_OBJECT_CLASS(qor_area_accessible_parent_class)->finalize(object);
}

static void qor_area_accessible_class_init(QorAreaAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = AreaFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = AreaInitialize;
  atk->get_n_children = AreaChildCount;
  atk->ref_child = AreaRefChild;
}

// ---- the drawing area itself

G_DEFINE_TYPE(QorEntryArea, qor_entry_area, GTK_TYPE_DRAWING_AREA)

static void qor_entry_area_init(QorEntryArea* self) {
  self->Events = nullptr;
  self->Accessible = nullptr;
}

static void qor_entry_area_class_init(QorEntryAreaClass* klass) {
  // Makes GTK create a QorAreaAccessible when a client asks for this widget's accessible object.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), qor_area_accessible_get_type());
}

// The events reference is kept as a raw pointer until DisconnectEntryArea clears it; the scale
// starts at base density and toolkit scale 1 until SetEntryAreaScale runs.
GtkWidget* NewEntryArea(IWindowEvents& events) {
  GtkWidget* widget = GTK_WIDGET(g_object_new(qor_entry_area_get_type(), nullptr));
  AsArea(widget)->Events = &events;
  AsArea(widget)->Dpi = TDpiScale::kBaseDpi;
  AsArea(widget)->ToolkitScale = 1;
  return widget;
}

// Read on every extents query, so a change shows from the next query on.
void SetEntryAreaScale(GtkWidget* widget, TDpiScale scale, int toolkitScale) {
  AsArea(widget)->Dpi = scale.Dpi();
  AsArea(widget)->ToolkitScale = toolkitScale;
}

void DisconnectEntryArea(GtkWidget* widget) {
  QorEntryArea* area = AsArea(widget);
  area->Events = nullptr;
  // With no accessible object, no client ever asked, so there are no children to release.
  if (!area->Accessible) return;
  QorAreaAccessible* accessible = AsAreaAccessible(area->Accessible);
  if (!accessible->Children) return;
  // The children hold their parent: letting go of them here ends the cycle.
  GPtrArray* children = accessible->Children;
  accessible->Children = nullptr;
  // Each child loses its area pointer, so its later queries answer defunct and its action runs
  // nothing, and listening clients are told.
  for (guint i = 0; i < children->len; ++i)
    if (gpointer child = g_ptr_array_index(children, i)) {
      AsEntry(child)->Area = nullptr;
      atk_object_notify_state_change(ATK_OBJECT(child), ATK_STATE_DEFUNCT, TRUE);
    }
  // Drops the area's references; children still held by clients stay alive but detached.
  g_ptr_array_unref(children);
}

void AnnounceEntryFocus(GtkWidget* widget, int index) {
  // Only a client that has asked for the area's object listens.
  QorEntryArea* area = AsArea(widget);
  if (!area->Accessible || !area->Events) return;
  QorAreaAccessible* accessible = AsAreaAccessible(area->Accessible);
  // ChildAt creates the object if needed and gives null for -1 or an index past the current count,
  // so an out-of-range previous index notifies nothing.
  if (AtkObject* previous = ChildAt(accessible, accessible->Focused))
    atk_object_notify_state_change(previous, ATK_STATE_FOCUSED, FALSE);
  accessible->Focused = index;
  if (AtkObject* child = ChildAt(accessible, index)) {
    atk_object_notify_state_change(child, ATK_STATE_FOCUSED, TRUE);
    // Lets clients follow focus inside the area, which has no native child widgets.
    g_signal_emit_by_name(area->Accessible, "active-descendant-changed", child);
  }
}

}  // namespace qor::forms::gtk
