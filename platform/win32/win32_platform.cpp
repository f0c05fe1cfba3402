// The Win32 platform: every service of the real system together.
#include "platform/service_platform.h"
#include "platform/system_platform.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_console.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_internet.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_mutex.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_profiles.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_sockets.h"

#include <objbase.h>

namespace qor::platform::win32 {

namespace {
// Holds one instance of each Win32 service, and CreateSystemPlatform passes it to TServicePlatform
// as the template argument.
struct TWin32Services {
  TWin32Registry Registry;
  TWin32Mutexes Mutexes;
  TWin32Processes Processes;
  TWin32Shell Shell;
  TWin32Files Files;
  TWin32Internet Internet;
  TWin32CodePages CodePages;
  TWin32Profiles Profiles;
  TWin32Clock Clock;
  TWin32Console Console;
  TWin32Locale Locale;
  TWin32Sockets Sockets;
};
}  // namespace

}  // namespace qor::platform::win32

namespace qor::platform {

// Enters a single-threaded COM apartment with OLE1 DDE disabled and records whether it succeeded.
// S_FALSE, from a thread already initialised the same way, also counts, since SUCCEEDED accepts
// it.
TShellApartment::TShellApartment()
    : FEntered(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

TShellApartment::~TShellApartment() {
  // Each successful CoInitializeEx, including one returning S_FALSE, must be balanced by
  // CoUninitialize. A failed one, such as on a thread already in another apartment mode, must not
  // be.
  if (FEntered) ::CoUninitialize();
}

std::unique_ptr<TPlatform> CreateSystemPlatform() {
  return std::make_unique<TServicePlatform<win32::TWin32Services>>();
}

}  // namespace qor::platform
