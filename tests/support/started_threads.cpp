// Linked into every Windows test program: the program does not end while one of
// its threads is still starting.
//
// googletest's thread-locals start a watcher thread in each test program. Under
// Wine, a process that ends while such a thread is between its creation and its
// first instruction of ours dies of SIGSEGV in Wine's signal handler, after its
// tests have passed. The loader calls the TLS callback below in every new thread
// once the thread is set up, so at exit the program waits until every other
// thread it has has been seen there.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace {

LONG gStarted = 0;   // threads that reached DLL_THREAD_ATTACH
LONG gFinished = 0;  // threads that reached DLL_THREAD_DETACH
HANDLE gSeen = nullptr;  // set on every attach

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) {
    InterlockedIncrement(&gStarted);
    if (gSeen) SetEvent(gSeen);
  } else if (reason == DLL_THREAD_DETACH) {
    InterlockedIncrement(&gFinished);
  }
}

// The system's list of threads at one moment.
struct TThreadSnapshot {
  HANDLE Handle = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  ~TThreadSnapshot() {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
};

// The other threads of this process, as the system lists them now.
LONG OtherThreads() {
  const TThreadSnapshot snapshot;
  if (snapshot.Handle == INVALID_HANDLE_VALUE) return 0;
  LONG count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot.Handle, &entry); more; more = Thread32Next(snapshot.Handle, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) ++count;
  return count;
}

void WaitForStartingThreads() {
  constexpr DWORD kLimitMs = 30000;
  const DWORD start = GetTickCount();
  while (OtherThreads() > InterlockedCompareExchange(&gStarted, 0, 0) - InterlockedCompareExchange(&gFinished, 0, 0)) {
    if (GetTickCount() - start > kLimitMs) {
      std::fputs("started_threads: a thread of this program did not start in 30 s\n", stderr);
      return;
    }
    WaitForSingleObject(gSeen, 50);
  }
}

struct TRegistration {
  TRegistration() {
    gSeen = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atexit(WaitForStartingThreads);
  }
} gRegistration;

}  // namespace

// The loader's list of TLS callbacks of this image (the C runtime's own come after).
extern "C" __attribute__((used, section(".CRT$XLB"))) const PIMAGE_TLS_CALLBACK nol_started_threads_callback = OnThreadEvent;
