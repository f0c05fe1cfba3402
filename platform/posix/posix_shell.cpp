/*
 * Carries out the shell's "open" on POSIX. Windows program files go through the process service's
 * command-line start; any other document is handed to an opener program, the one NOL_SHELL_OPEN
 * names or else xdg-open from PATH, started detached in the given folder. The result is kShellOk
 * on success, otherwise a small error code chosen from errno.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/command_line.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_spawn.h"
#include "platform/posix/posix_util.h"

namespace qor::platform::posix {

namespace {
constexpr std::intptr_t kShellOk = 42;
constexpr std::intptr_t kShellFileNotFound = 2;    // SE_ERR_FNF
constexpr std::intptr_t kShellAccessDenied = 5;    // SE_ERR_ACCESSDENIED
constexpr std::intptr_t kShellBadFormat = 11;      // ERROR_BAD_FORMAT
constexpr std::intptr_t kShellNoAssociation = 31;  // SE_ERR_NOASSOC

// ENOENT and ENOTDIR mean file not found and ENOEXEC bad format; any other errno, EACCES included,
// is reported as access denied.
std::intptr_t ShellError(int error) {
  if (error == ENOENT || error == ENOTDIR) return kShellFileNotFound;
  if (error == ENOEXEC) return kShellBadFormat;
  return kShellAccessDenied;
}

// Only the last path component counts, with its dot, lower-cased: "C:\Dir.x\Run.EXE" gives ".exe",
// "dir.d/readme" gives "".
rtl::String LowerExtension(rtl::StringView file) {
  const std::size_t sep = file.find_last_of(u"\\/");
  const rtl::StringView last = sep == rtl::StringView::npos ? file : file.substr(sep + 1);
  const std::size_t dot = last.rfind(u'.');
  return dot == rtl::StringView::npos ? rtl::String() : rtl::AsciiLowerCase(last.substr(dot));
}
}  // namespace

std::intptr_t TPosixShell::Execute(rtl::StringView verb, rtl::StringView file,
                                   const std::optional<rtl::String>& parameters,
                                   const std::optional<rtl::String>& directory, int showCmd) {
  // Only an empty verb or "open" in any case is handled; "print" and the like get no association.
  if (!verb.empty() && rtl::AsciiLowerCase(verb) != u"open") return kShellNoAssociation;
  const std::string folder = directory && !directory->empty() ? FsPath(*directory) : std::string();
  std::string document = FsPath(file);
  // A relative document is the current folder's, even when the action runs elsewhere.
  if (!folder.empty() && !document.empty() && document[0] != '/') document = CurrentFolder() + "/" + document;

  const rtl::String ext = LowerExtension(file);
  if (ext == u".exe" || ext == u".com" || ext == u".bat" || ext == u".cmd") {
    rtl::String line = QuoteArgument(FromFs(document));
    if (parameters && !parameters->empty()) line += u" " + *parameters;
    // StartCommandLine gives 0 with errno set on failure, which ShellError then maps.
    return FProcesses.StartCommandLine(line, folder) != 0 ? kShellOk : ShellError(errno);
  }
  std::vector<std::string> args;
  std::string program;
  // The custom opener gets document, parameters, directory and show command as four arguments,
  // absent ones as empty strings; the document is not checked first, so the opener decides.
  if (const std::optional<std::string> opener = Env("NOL_SHELL_OPEN"); opener && !opener->empty()) {
    program = FindInPath(*opener);
    args = {program, document, parameters ? rtl::StringToUtf8(*parameters) : std::string(),
            directory ? FsPath(*directory) : std::string(), std::to_string(showCmd)};
  } else {
    struct stat st;
    // For xdg-open a document that does not exist fails before any program is looked for.
    if (::stat(document.c_str(), &st) != 0) return kShellFileNotFound;
    program = FindInPath("xdg-open");
    args = {program, document};
  }
  // An empty program means the opener was not found.
  if (program.empty()) return kShellNoAssociation;
  return SpawnDetached(program, args, folder) != 0 ? kShellOk : ShellError(errno);
}

}  // namespace qor::platform::posix
