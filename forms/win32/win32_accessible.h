#pragma once
// A form's window to MSAA clients: the client area is an IAccessible of ours whose
// simple children (ids 1..n) are the model's entries. Roles, names, verbs, areas
// and states come from the model; this only translates them.
#include <optional>

#include "forms/widgetset.h"
#include "forms/win32/win32_api.h"

namespace qor::forms::win32 {

class TAccessibleClient;

class TAccessibleServer {
 public:
  // scale: the window's, which maps the entries' layout pixels to its own.
  TAccessibleServer(HWND window, IWindowEvents& events, const TDpiScale& scale)
      : FWindow(window), FEvents(events), FScale(scale) {}
  // Disconnects the object: a client that still holds it gets CO_E_OBJNOTCONNECTED
  // from every call.
  ~TAccessibleServer();
  TAccessibleServer(const TAccessibleServer&) = delete;
  TAccessibleServer& operator=(const TAccessibleServer&) = delete;

  // The answer to WM_GETOBJECT; nullopt for the objects the system answers for
  // (and when the system's accessibility library is missing).
  std::optional<LRESULT> GetObject(WPARAM wParam, LPARAM lParam);
  // The model's focus moved to entry index.
  void FocusChanged(int index);

 private:
  HWND FWindow;
  IWindowEvents& FEvents;
  const TDpiScale& FScale;
  TAccessibleClient* FClient = nullptr;  // made on the first request; one reference held
};

}  // namespace qor::forms::win32
