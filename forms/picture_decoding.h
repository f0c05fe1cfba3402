#pragma once
// A picture's decoding that nobody has asked for yet. Either the first question
// about the picture decodes it, or it is started ahead on the pictures' worker
// thread, so that it runs while the window is being made. Whichever thread
// begins it does it, once; the other waits for it.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "forms/picture.h"

namespace qor::forms {

// The decoder's result, or an empty picture when it fails, throws or gives a
// size that does not match its pixels.
TBitmapData DecodeOrEmpty(std::span<const std::uint8_t> data, const IPictureDecoder& decoder);

class TPictureDecoding {
 public:
  // data must outlive the decoding, unless it lies in owned (a file's bytes).
  TPictureDecoding(std::span<const std::uint8_t> data, const IPictureDecoder& decoder,
                   std::vector<std::uint8_t> owned = {});
  TPictureDecoding(const TPictureDecoding&) = delete;
  TPictureDecoding& operator=(const TPictureDecoding&) = delete;

  // Queues the decoding for the worker thread, which is started when none runs.
  // False when no thread can be started: the first question decodes it then.
  static bool StartAhead(const std::shared_ptr<TPictureDecoding>& decoding);

  // The decoded picture: decoded on this thread if no other has begun, else
  // waited for. Taken once.
  TBitmapData Take();
  // For a picture replaced or destroyed before it was asked: not begun, it never
  // will be; begun, it is waited for, since it reads data the caller may free.
  void Abandon();

  // A decoding nobody has begun or queued, on data it does not own: a copy of the
  // picture can decode the same data on its own.
  bool Shareable() const;
  std::span<const std::uint8_t> Data() const { return FData; }
  const IPictureDecoder& Decoder() const { return FDecoder; }

  // The worker's side: decodes unless another thread has begun or it was abandoned.
  void RunIfWaiting();

 private:
  enum class TState { Waiting, Queued, Running, Done, Abandoned };
  // Under FLock: whether this thread may decode (the state becomes Running).
  bool Claim();
  void Decode();

  std::vector<std::uint8_t> FOwned;
  std::span<const std::uint8_t> FData;
  const IPictureDecoder& FDecoder;
  mutable std::mutex FLock;
  std::condition_variable FDone;
  TState FState = TState::Waiting;
  TBitmapData FResult;
};

}  // namespace qor::forms
