// Process start to first paint of the Windows launcher under Wine, next to a bare
// Win32 window of the same size (bare_win32_window.cpp), for the 32-bit (the
// CD's) and the 64-bit build, and the peak memory of both.
//
// The programs come from the mingw32 and mingw64 build trees (tools/bench builds
// them when Wine is present): the launcher as the CD carries it (the cd-tree
// target's, stripped) and the bare window, stripped as well. They run in a Wine
// prefix of the benchmark's own, made and served by tools/wine-run with a
// persistent server, on $DISPLAY or an Xvfb of the benchmark's own. Before any
// timed run each program runs once, so the server, the desktop process and the
// page cache are warm. A timed run starts the Wine loader that tools/wine-run
// would start, with its environment, but without the script: the clock runs from
// fork() until the program has written its NOL_FIRST_PAINT file; the peak memory
// is then the Windows program's process's VmHWM, and the process is killed. Each
// iteration runs every program once, starting with the next one in turn, so that
// a change in the machine's load falls on all of them.
//
// The launcher runs from bin\ of a copy of the demo CD, with an installed copy
// registered in the 32-bit view (the fuller layout), as in bench_first_paint.
// NOL_BENCH_EARLIER_LAUNCHER32 and NOL_BENCH_EARLIER_LAUNCHER64 may name an earlier
// build's launcher, measured in the same iterations as a third program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "first_paint_session.h"

namespace fs = std::filesystem;
namespace bench = qor::bench;

namespace {

constexpr int kPaintTimeoutMs = 60000;
constexpr char kUninstallKey[] = R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\VEX7420_2.0_is1)";

struct TRun {
  double Ms = 0;
  double PeakMiB = 0;
  double CpuMs = 0;  // the process's user and system time, less sensitive to a busy machine
};

// The runs of one program: times and peak memory.
struct TSeries {
  std::vector<double> Ms, MiB, CpuMs;
};

// Per width: the bare window, the launcher and, when asked for, an earlier launcher.
struct TWidthResults {
  TSeries Bare, Launcher, Earlier;
};

// Filled by the benchmark, printed by main after the run.
std::map<int, TWidthResults>& Results() {
  static std::map<int, TWidthResults> results;
  return results;
}

// NOL_BENCH_EARLIER_LAUNCHER32 / 64: a launcher executable to measure in the same
// iterations, for a before-and-after comparison under the same load.
fs::path EarlierLauncher(int bits) {
  const char* value = std::getenv(bits == 32 ? "NOL_BENCH_EARLIER_LAUNCHER32" : "NOL_BENCH_EARLIER_LAUNCHER64");
  return value && *value ? fs::path(value) : fs::path();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string WindowsPath(const fs::path& path) {
  std::string s = "Z:" + fs::absolute(path).string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// Runs argv in dir and waits; its output goes to log. Returns the exit code.
// In a forked child: runs argv with no input and its output appended to log.
[[noreturn]] void ExecLogged(const std::vector<std::string>& argv, const fs::path& log) {
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

int RunAndWait(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& log) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    ExecLogged(argv, log);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The standard output of argv, without the trailing newline.
std::string Output(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

struct TProgram {
  fs::path Exe;
  fs::path Dir;
};

// The prefix, the CD copies and the registry, made once for the whole run.
class TWineSession {
 public:
  TWineSession() {
    char pattern[] = "/tmp/nol-bench-wine-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = pattern;
    FLog = FRoot / "wine.log";
    fs::create_directories(FRoot / "install" / "bin");
    // A server left from an earlier run may serve another display.
    WineRun({"--stop"}, "stopping the bench prefix's server");
    WineRun({"--setup"}, "making the bench prefix");
    const std::string location = WindowsPath(FRoot / "install") + "\\";
    WineRun({"reg", "add", kUninstallKey, "/v", "InstallLocation", "/d", location, "/reg:32", "/f"},
            "registering the installed copy", /*noDisplay=*/true);
  }
  ~TWineSession() {
    RunAndWait({NOL_WINE_RUN, "--prefix", NOL_BENCH_WINEPREFIX, "--stop"}, FRoot, FLog);
    std::error_code ec;
    fs::remove_all(FRoot, ec);
  }

  const fs::path& Root() const { return FRoot; }

  // The launcher of one width in bin\ of a CD copy of its own, and the bare window.
  std::pair<TProgram, TProgram> Programs(int bits) {
    const fs::path build = bits == 32 ? NOL_MINGW32_DIR : NOL_MINGW64_DIR;
    const fs::path launcher = build / "cd" / "bin" / "nol_cdrun.exe";
    const fs::path bare = build / "bench" / "bench_bare_win32_window.exe";
    for (const fs::path& p : {launcher, bare})
      if (!fs::exists(p)) throw std::runtime_error(p.string() + " is missing: build the mingw" + std::to_string(bits) +
                                                   " preset's cd-tree and bench_bare_win32_window (tools/bench does when Wine is present)");
    if (bits == 32 && RunAndWait({NOL_WINE_RUN, "--can-run-32"}, FRoot, FLog) != 0)
      throw std::runtime_error("32-bit Windows programs cannot run on this machine");
    const fs::path cd = FRoot / ("cd" + std::to_string(bits));
    if (!fs::exists(cd)) {
      fs::copy(NOL_DEMO_CD, cd, fs::copy_options::recursive);
      fs::create_directories(cd / "bin");
      fs::copy_file(launcher, cd / "bin" / "nol_cdrun.exe");
      fs::copy_file(bare, FRoot / ("bare" + std::to_string(bits) + ".exe"));
    }
    return {TProgram{cd / "bin" / "nol_cdrun.exe", cd / "bin"},
            TProgram{FRoot / ("bare" + std::to_string(bits) + ".exe"), FRoot}};
  }

  // An earlier launcher beside the current one in the same CD copy.
  TProgram Earlier(int bits, const fs::path& exe) {
    if (!fs::exists(exe)) throw std::runtime_error(exe.string() + " is missing");
    const fs::path bin = FRoot / ("cd" + std::to_string(bits)) / "bin";
    const fs::path copy = bin / "nol_cdrun_earlier.exe";
    if (!fs::exists(copy)) fs::copy_file(exe, copy);
    return TProgram{copy, bin};
  }

  // Once through tools/wine-run itself, untimed: whatever a first start in the
  // prefix does (the desktop process, caches) is done before the clock runs.
  void WarmUp(const TProgram& program) {
    const fs::path marker = FRoot / "first-paint";
    bench::TFileWatch watch(marker);
    const pid_t pid = Start({NOL_WINE_RUN, "--prefix", NOL_BENCH_WINEPREFIX, program.Exe.string()}, program.Dir, marker);
    const bool painted = watch.Wait(std::chrono::steady_clock::now() + std::chrono::milliseconds(kPaintTimeoutMs));
    // The script has become the loader: the pid is the Windows program's.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!painted) throw std::runtime_error(program.Exe.string() + ": no first paint under Wine; see " + FLog.string());
  }

  TRun RunOnce(const TProgram& program) {
    const std::string loader = Output({NOL_WINE_RUN, "--loader", program.Exe.string()});
    if (loader.empty()) throw std::runtime_error("tools/wine-run names no loader for " + program.Exe.string());
    const fs::path marker = FRoot / "first-paint";
    bench::TFileWatch watch(marker);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Start({loader, program.Exe.string()}, program.Dir, marker);
    const bool painted = watch.Wait(start + std::chrono::milliseconds(kPaintTimeoutMs));
    const auto end = std::chrono::steady_clock::now();
    const long peakKb = bench::PeakRssKb(pid);
    kill(pid, SIGKILL);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    if (!painted) throw std::runtime_error(program.Exe.string() + ": no first paint under Wine within the time limit");
    auto ms = [](const timeval& t) { return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e3; };
    return TRun{std::chrono::duration<double, std::milli>(end - start).count(), static_cast<double>(peakKb) / 1024.0,
                ms(usage.ru_utime) + ms(usage.ru_stime)};
  }

 private:
  void WineRun(std::vector<std::string> args, const std::string& what, bool noDisplay = false) {
    args.insert(args.begin(), {NOL_WINE_RUN, "--prefix", NOL_BENCH_WINEPREFIX});
    std::string display;
    if (noDisplay && std::getenv("DISPLAY")) {
      display = std::getenv("DISPLAY");
      setenv("DISPLAY", "", 1);
    }
    const int code = RunAndWait(args, FRoot, FLog);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (code != 0) throw std::runtime_error(what + " failed with code " + std::to_string(code));
  }

  // Starts argv in dir with the environment tools/wine-run gives a program, the
  // marker's Windows name in NOL_FIRST_PAINT and the output in the log.
  pid_t Start(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& marker) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("WINEPREFIX", fs::absolute(NOL_BENCH_WINEPREFIX).c_str(), 1);
      setenv("WINEDEBUG", "-all", 1);
      setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      setenv("NOL_FIRST_PAINT", WindowsPath(marker).c_str(), 1);
      ExecLogged(argv, FLog);
    }
    return pid;
  }

  fs::path FRoot;
  fs::path FLog;
};

bench::TDisplay& Display() {
  static bench::TDisplay display;
  return display;
}
TWineSession& Session() {
  static TWineSession session;
  return session;
}

void Add(TSeries& series, const TRun& run) {
  series.Ms.push_back(run.Ms);
  series.MiB.push_back(run.PeakMiB);
  series.CpuMs.push_back(run.CpuMs);
}

void BM_WineFirstPaint(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  TWidthResults results;
  try {
    Display();
    auto [launcher, bare] = Session().Programs(bits);
    struct TEntry {
      TProgram Program;
      TSeries* Series;
    };
    std::vector<TEntry> entries{{bare, &results.Bare}, {launcher, &results.Launcher}};
    if (const fs::path earlier = EarlierLauncher(bits); !earlier.empty())
      entries.push_back({Session().Earlier(bits, earlier), &results.Earlier});
    for (const TEntry& e : entries) Session().WarmUp(e.Program);
    std::size_t first = 0;
    for (auto _ : state) {
      // Each iteration starts with the next program, so none always runs first.
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const TEntry& e = entries[(first + i) % entries.size()];
        const TRun run = Session().RunOnce(e.Program);
        Add(*e.Series, run);
        if (e.Series == &results.Launcher) state.SetIterationTime(run.Ms / 1000.0);
      }
      first = (first + 1) % entries.size();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const double launcherMs = Median(results.Launcher.Ms), bareMs = Median(results.Bare.Ms);
  state.counters["launcher_median_ms"] = launcherMs;
  state.counters["bare_median_ms"] = bareMs;
  state.counters["ratio"] = bareMs > 0 ? launcherMs / bareMs : 0;
  state.counters["launcher_peak_MiB"] = Median(results.Launcher.MiB);
  state.counters["bare_peak_MiB"] = Median(results.Bare.MiB);
  Results()[bits] = std::move(results);
}

// The median of each round's ratio: both runs of a round met the same load, so a
// change of the machine's load between rounds cancels out.
double PairedRatio(const TSeries& series, const TSeries& bare) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(series.Ms.size(), bare.Ms.size()); ++i)
    if (bare.Ms[i] > 0) ratios.push_back(series.Ms[i] / bare.Ms[i]);
  return Median(ratios);
}

void PrintRow(const char* what, int bits, const TSeries& series, const TSeries& bare) {
  const double l = Median(series.Ms), b = Median(bare.Ms);
  const double lm = Median(series.MiB), bm = Median(bare.MiB);
  const double lc = Median(series.CpuMs), bc = Median(bare.CpuMs);
  const double lMin = *std::min_element(series.Ms.begin(), series.Ms.end());
  const double bMin = *std::min_element(bare.Ms.begin(), bare.Ms.end());
  std::printf("| %d-bit%-9s | %5.0f ms | %8.0f ms | %5.2fx | %5.2fx | %5.2fx | %5.1f vs %5.1f MiB (%+5.1f)    | %4.0f vs %4.0f ms |\n",
              bits, what, l, b, b > 0 ? l / b : 0.0, PairedRatio(series, bare), bMin > 0 ? lMin / bMin : 0.0, lm,
              bm, lm - bm, lc, bc);
}

void PrintSummary() {
  if (Results().empty()) return;
  std::printf("\nWine, start to first paint (medians of %zu runs each, warm server; CPU: the Windows process's):\n",
              Results().begin()->second.Launcher.Ms.size());
  // The ratio of the fastest runs beside the medians': on a busy machine the
  // medians wander, the fastest runs much less.
  std::printf("| build           | launcher | bare window | ratio  | paired | fastest | peak memory, launcher vs bare | process CPU  |\n");
  std::printf("|-----------------|----------|-------------|--------|--------|---------|-------------------------------|--------------|\n");
  for (const auto& [bits, results] : Results()) {
    PrintRow("", bits, results.Launcher, results.Bare);
    if (!results.Earlier.Ms.empty()) PrintRow(", earlier", bits, results.Earlier, results.Bare);
  }
}

}  // namespace

BENCHMARK(BM_WineFirstPaint)->Arg(32)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}
