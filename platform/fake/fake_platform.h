#pragma once
// In-memory platform for unit tests: registry, mutex table, process and shell logs,
// files, clock, console, locale, internet state and socket library answers.
// Install it with TScopedPlatform; every service records what it was asked.
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_codepages.h"
#include "platform/fake/fake_console.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_internet.h"
#include "platform/fake/fake_locale.h"
#include "platform/fake/fake_mutexes.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_profiles.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_sockets.h"
#include "platform/service_platform.h"

namespace qor::platform::fake {

struct TFakeServices {
  TFakeRegistry Registry;
  TFakeMutexes Mutexes;
  TFakeProcesses Processes;
  TFakeShell Shell;
  TFakeFiles Files;
  TFakeInternet Internet;
  TFakeCodePages CodePages;
  TFakeProfiles Profiles{Files, CodePages};
  TFakeClock Clock;
  TFakeConsole Console;
  TFakeLocale Locale;
  TFakeSockets Sockets;
};

// Every fake together; the accessors return the fakes themselves.
class TFakePlatform : public TServicePlatform<TFakeServices> {};

}  // namespace qor::platform::fake
