/*
 * Shows a modal message box as a GTK message dialog. The dialog's type and icon come from the
 * request, and each of the request's buttons is added with its own caption and a response id equal
 * to its index. The dialog's nested loop runs, and the response is mapped back to that button's
 * Result; any other response, such as closing the window, gives CloseResult.
 */
#include "forms/gtk/gtk_box.h"

#include <string>

namespace qor::forms::gtk {

namespace {

// "&Yes" -> "_Yes": the toolkit's mnemonic marker; "&&" is an ampersand.
std::string MnemonicCaption(rtl::StringView caption) {
  // A caption of "Save && _Quit" becomes "Save & __Quit", because underscores are doubled so GTK
  // shows them as text; a lone trailing ampersand becomes an underscore.
  rtl::String out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    char16_t c = caption[i];
    if (c == u'&') {
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        out += u'&';
        ++i;
      } else {
        out += u'_';
      }
    } else if (c == u'_') {
      out += u"__";
    } else {
      out += c;
    }
  }
  return rtl::StringToUtf8(out);
}

}  // namespace

int ShowGtkBox(GtkWindow* parent, const TBoxRequest& request) {
  GtkMessageType type = GTK_MESSAGE_OTHER;
  const char* icon = nullptr;
  switch (request.Icon) {
    case TBoxIcon::Error: type = GTK_MESSAGE_ERROR; icon = "dialog-error"; break;
    case TBoxIcon::Warning: type = GTK_MESSAGE_WARNING; icon = "dialog-warning"; break;
    case TBoxIcon::Information: type = GTK_MESSAGE_INFO; icon = "dialog-information"; break;
    case TBoxIcon::Question: type = GTK_MESSAGE_QUESTION; icon = "dialog-question"; break;
    case TBoxIcon::None: break;
  }
  // The text goes through "%s" so percent signs in it print as they are; DESTROY_WITH_PARENT ends
  // the box along with its parent window.
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             GTK_BUTTONS_NONE, "%s", rtl::StringToUtf8(request.Text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), rtl::StringToUtf8(request.Caption).c_str());
  if (icon) {
    // The message type alone draws no icon in GTK 3; the box's kind should show.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    gtk_widget_show(image);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  // Our own buttons: stock ones would follow the locale, not the program's captions.
  for (std::size_t i = 0; i < request.Buttons.size(); ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), MnemonicCaption(request.Buttons[i].Caption).c_str(),
                          static_cast<gint>(i));
  if (request.DefaultButton >= 0 && request.DefaultButton < static_cast<int>(request.Buttons.size()))
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), request.DefaultButton);
  // When the dialog is closed or deleted, gtk_dialog_run returns a negative GTK_RESPONSE value,
  // which fails the range check below.
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (response >= 0 && response < static_cast<gint>(request.Buttons.size()))
    return request.Buttons[static_cast<std::size_t>(response)].Result;
  return request.CloseResult;
}

}  // namespace qor::forms::gtk
