#include "framework/startup/framework_modules.h"

#include "framework/console/nol_console.h"
#include "framework/crypt/qor7420_core_crypt.h"
#include "framework/crypt/qor7420_intf_crypt.h"
#include "framework/exceptions/qor7420_core_exception.h"
#include "framework/exceptions/qor7420_intf_exception.h"
#include "framework/log/qor7420_intf_log.h"
#include "framework/preferences/qor7420_intf_pref.h"
#include "framework/preferences/qor7420_pref_core.h"
#include "framework/startup/broker_url.h"
#include "framework/startup/fixed_format_settings.h"
#include "framework/startup/locale_defaults.h"
#include "framework/startup/offline_mode.h"
#include "framework/startup/program_file_date.h"
#include "framework/startup/runtime_locale.h"
#include "framework/startup/socket_library.h"

namespace qor {

// Start-up runs the table from the top, shut-down from the bottom. The numbers are
// the framework's start-up steps; the runtime's locale and the socket library
// belong to the layers below and run where they stand.
startup::TModuleTable FrameworkModules(const TFrameworkOptions& options) {
  startup::TModuleTable table{
      RuntimeLocaleModule(),        // runtime: default format settings from the user's locale
      IntfPrefModule(),             // 1: fills the preferences' format settings
      IntfExceptionModule(),        // 2: empties the exception-handler slot
      LogModule(),                  // 3: nothing; the logger comes with the first GetLogger
      CoreExceptionModule(),        // 4: creates the exception handler
      IntfCryptModule(),            // 5: nothing; CryptEngine stays empty
      CoreCryptModule(),            // 6: creates the crypter registry, registers Blowfish
      PrefCoreModule(),             // 7: creates the preference manager
      LocaleDefaultsModule(),       // 8: overrides five default format settings
      FixedFormatSettingsModule(),  // 9: fills FixedFormatSettings
      SocketLibraryModule(),        // socket library: starts it; a failure stops start-up
  };
  if (options.OfflineModeCheck) table.push_back(OfflineModeModule());  // 10: offers to leave offline mode
  table.push_back(BrokerUrlModule());        // 11: registers the broker URL's preference type
  table.push_back(ConsoleModule());          // 12: creates the ConsoleApp instance
  table.push_back(ProgramFileDateModule());  // 13: records the program file's date
  return table;
}

}  // namespace qor
