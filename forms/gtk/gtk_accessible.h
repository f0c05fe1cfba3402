#pragma once
// A form's drawing area to ATK (and through it AT-SPI) clients: its accessible
// object has one child per entry of the model, with the model's role, name, verb,
// area and states and an action "click" that the model runs. This only translates.
#include <gtk/gtk.h>

#include "forms/widgetset.h"

namespace qor::forms::gtk {

// A drawing area (it draws as GtkDrawingArea does) whose accessible children are
// the entries events gives.
GtkWidget* NewEntryArea(IWindowEvents& events);
// The model is going: the children become defunct and call nothing any more.
void DisconnectEntryArea(GtkWidget* area);
// The model's focus moved to entry index.
void AnnounceEntryFocus(GtkWidget* area, int index);
// The entries' layout pixels in the area's units: device pixels at scale, of
// which the toolkit's own scale makes one unit.
void SetEntryAreaScale(GtkWidget* area, TDpiScale scale, int toolkitScale);

}  // namespace qor::forms::gtk
