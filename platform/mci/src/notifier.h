// Delivery of notifications (`notify`), on a thread of the service's own.
//
// Post() queues one notification and returns; the notifier's thread delivers the queue
// in order: to the function set with SetFunction() when there is one, otherwise, when
// the command gave a callback, to the fallback (the X ClientMessage of entry_points.cpp),
// otherwise nowhere. A delivery never runs inside the caller's mciSendStringA, so the
// function may send commands itself.
//
// Threading: every member may be called from any thread. The destructor delivers what
// is queued, then joins the thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "media_types.h"

namespace cinelark::mci {

using NotifyFunction = void (*)(std::uintptr_t callback, std::uint32_t result,
                                std::uint32_t device_id, void* user);
// Where a notification with a callback goes when no function is set.
using NotifyFallback =
    std::function<void(std::uintptr_t callback, std::uint32_t result, std::uint32_t device_id)>;

class Notifier {
 public:
  explicit Notifier(NotifyFallback fallback = {});
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // Where notifications go from now on; nullptr turns the function off. When it returns
  // (called from any thread but the notifier's own) the old function is not running.
  void SetFunction(NotifyFunction function, void* user);
  void Post(std::uintptr_t callback, NotifyResult result, std::uint32_t device_id);

 private:
  struct Note {
    std::uintptr_t callback;
    NotifyResult result;
    std::uint32_t device_id;
  };
  void Deliver(const Note& note);
  void Run();

  NotifyFallback fallback_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable delivered_;  // a delivery ended
  bool delivering_ = false;
  std::deque<Note> queue_;
  NotifyFunction function_ = nullptr;
  void* user_ = nullptr;
  bool quit_ = false;
  std::thread thread_;  // started lazily, at the first Post()
};

}  // namespace cinelark::mci
