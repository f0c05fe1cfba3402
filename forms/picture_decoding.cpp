/*
 * A decoding passes from Waiting to Queued when StartAhead hands it to the worker. It becomes
 * Running when Take or the worker claims it, and then Done. From Waiting or Queued it can instead
 * be Abandoned. A single detached worker thread drains a global queue in start order, and it exits
 * when the queue is empty. Its Running flag, kept under the worker lock, tells StartAhead whether
 * a new thread is needed. FLock guards each decoding's state, and FDone wakes the threads waiting
 * for Running to end.
 */
#include "forms/picture_decoding.h"

#include <deque>
#include <system_error>
#include <thread>

namespace qor::forms {

TBitmapData DecodeOrEmpty(std::span<const std::uint8_t> data, const IPictureDecoder& decoder) {
  TBitmapData decoded;
  bool ok = false;
  try {
    ok = decoder.Decode(data, decoded);
  } catch (...) {
    ok = false;
  }
  // A decoder that throws, or that reports success with mismatched sizes, gives the same empty
  // picture as a failure.
  const bool valid = ok && decoded.Width > 0 && decoded.Height > 0 &&
                     decoded.Pixels.size() ==
                         static_cast<std::size_t>(decoded.Width) * static_cast<std::size_t>(decoded.Height);
  return valid ? std::move(decoded) : TBitmapData{};
}

namespace {

// One thread for every picture started ahead, in the order they were started;
// it ends when nothing is left to do.
struct TWorker {
  std::mutex Lock;
  std::deque<std::shared_ptr<TPictureDecoding>> Queue;
  bool Running = false;
};

// Never destroyed: the thread may still be ending while the program's statics go.
TWorker& Worker() {
  // Deliberately leaked, so the mutex outlives static destruction.
  static TWorker* worker = new TWorker;
  return *worker;
}

void WorkerLoop() {
  TWorker& worker = Worker();
  for (;;) {
    std::shared_ptr<TPictureDecoding> next;
    {
      std::lock_guard<std::mutex> lock(worker.Lock);
      if (worker.Queue.empty()) {
        // Running is cleared under the same lock StartAhead pushes under. A decoding pushed after
        // this check therefore always starts a new thread.
        worker.Running = false;
        return;
      }
      next = std::move(worker.Queue.front());
      worker.Queue.pop_front();
    }
    // Runs outside the worker lock. RunIfWaiting skips a decoding that Take already claimed or
    // that was abandoned.
    next->RunIfWaiting();
  }
}

}  // namespace

TPictureDecoding::TPictureDecoding(std::span<const std::uint8_t> data, const IPictureDecoder& decoder,
                                   std::vector<std::uint8_t> owned)
    : FOwned(std::move(owned)), FData(FOwned.empty() ? data : std::span<const std::uint8_t>(FOwned)),
      FDecoder(decoder) {}

bool TPictureDecoding::StartAhead(const std::shared_ptr<TPictureDecoding>& decoding) {
  {
    std::lock_guard<std::mutex> lock(decoding->FLock);
    // Only a fresh decoding is queued, so none is queued twice or after a claim.
    if (decoding->FState != TState::Waiting) return false;
    decoding->FState = TState::Queued;
  }
  TWorker& worker = Worker();
  std::lock_guard<std::mutex> lock(worker.Lock);
  worker.Queue.push_back(decoding);
  if (worker.Running) return true;
  try {
    std::thread(WorkerLoop).detach();
  } catch (const std::system_error&) {
    // Left queued without a worker: the first question claims it.
    worker.Queue.pop_back();
    return false;
  }
  worker.Running = true;
  return true;
}

bool TPictureDecoding::Claim() {
  if (FState != TState::Waiting && FState != TState::Queued) return false;
  FState = TState::Running;
  return true;
}

void TPictureDecoding::Decode() {
  TBitmapData result = DecodeOrEmpty(FData, FDecoder);
  {
    std::lock_guard<std::mutex> lock(FLock);
    FResult = std::move(result);
    FState = TState::Done;
  }
  FDone.notify_all();
}

TBitmapData TPictureDecoding::Take() {
  std::unique_lock<std::mutex> lock(FLock);
  if (Claim()) {
    // The lock is released while decoding, so Abandon, Shareable and the worker are not blocked.
    // They see Running and wait instead.
    lock.unlock();
    Decode();
    lock.lock();
  } else {
    FDone.wait(lock, [this] { return FState == TState::Done || FState == TState::Abandoned; });
  }
  // Moving FResult out leaves it empty, so a second Take would return nothing.
  return std::move(FResult);
}

void TPictureDecoding::RunIfWaiting() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (!Claim()) return;
  }
  Decode();
}

void TPictureDecoding::Abandon() {
  std::unique_lock<std::mutex> lock(FLock);
  if (FState == TState::Waiting || FState == TState::Queued) {
    FState = TState::Abandoned;
    return;
  }
  // A Running decode still reads FData, so this returns only after it reaches Done. A Done
  // decoding returns at once.
  FDone.wait(lock, [this] { return FState != TState::Running; });
}

bool TPictureDecoding::Shareable() const {
  std::lock_guard<std::mutex> lock(FLock);
  // A queued decoding belongs to the worker, and owned bytes exist only inside this object, so
  // neither can be redone by a copy.
  return FState == TState::Waiting && FOwned.empty();
}

}  // namespace qor::forms
