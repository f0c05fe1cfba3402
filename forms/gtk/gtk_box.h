#pragma once
// The modal box: a GTK message dialog with the program's own caption, text and
// button texts, whatever language the desktop speaks.
#include <gtk/gtk.h>

#include "forms/widgetset.h"

namespace qor::forms::gtk {

// Runs the dialog's own loop; returns the Result of the chosen button, or the
// request's CloseResult. parent may be null.
int ShowGtkBox(GtkWindow* parent, const TBoxRequest& request);

}  // namespace qor::forms::gtk
