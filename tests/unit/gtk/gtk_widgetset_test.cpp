// The GTK widgetset's loop, on a display of its own (ctest runs this under
// xvfb-run). The toolkit starts once per process and its loop ends for good on
// Quit, so the whole loop is one case.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "forms/gtk/gtk_widgetset.h"

namespace qor::forms::gtk {
namespace {

TEST(GtkLoop, PostedCallbacksRunInOrderAndOneThatThrowsEndsNothing) {
  std::unique_ptr<IWidgetset> ws = CreateGtkWidgetset(nullptr, nullptr);
  std::string order;
  ws->Post([&] {
    order += 'a';
    // Posted from a callback: runs after those already queued.
    ws->Post([&] {
      order += 'd';
      ws->Quit();
    });
  });
  ws->Post([&] {
    order += 'b';
    throw std::runtime_error("raised by a posted callback");
  });
  ws->Post([&] { order += 'c'; });
  EXPECT_EQ(order, "");
  ws->Run();
  EXPECT_EQ(order, "abcd");
}

}  // namespace
}  // namespace qor::forms::gtk
