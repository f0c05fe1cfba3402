// The substitute platform: every POSIX service together.
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_codepage.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_internet.h"
#include "platform/posix/posix_locale.h"
#include "platform/posix/posix_mutex.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_profiles.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_sockets.h"
#include "platform/service_platform.h"
#include "platform/system_platform.h"

namespace qor::platform::posix {

namespace {
// Members are built in declaration order, and several take references to members above them:
// Registry and Profiles take CodePages, Processes takes Files, Shell takes Processes, and Internet
// takes the registry's store. Each dependency must stay above its user, and destruction runs in
// the reverse order.
struct TPosixServices {
  TPosixCodePages CodePages;
  TPosixRegistry Registry{CodePages};
  TPosixMutexes Mutexes;
  TPosixFiles Files;
  TPosixProcesses Processes{Files};
  TPosixShell Shell{Processes};
  TPosixInternet Internet{Registry.Store()};
  TPosixProfiles Profiles{CodePages};
  TPosixClock Clock;
  TPosixConsole Console;
  TPosixLocale Locale;
  TPosixSockets Sockets;
};
}  // namespace

}  // namespace qor::platform::posix

namespace qor::platform {

// Nothing is set up or torn down here.
TShellApartment::TShellApartment() = default;
TShellApartment::~TShellApartment() = default;

// Each call builds a fresh set of services, with TPosixServices as the template argument of
// TServicePlatform.
std::unique_ptr<TPlatform> CreateSystemPlatform() {
  return std::make_unique<TServicePlatform<posix::TPosixServices>>();
}

}  // namespace qor::platform
