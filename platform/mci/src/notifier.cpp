/*
 * Queues notifications and hands them out from one background thread. Post() appends a note and
 * wakes Run(), which pops notes one by one and passes each to Deliver(). The queue, the function
 * with its user pointer and the two flags are all guarded by the one mutex, which is released
 * while a callback runs so that the callback can post or set a function itself.
 */
#include "notifier.h"

namespace cinelark::mci {

Notifier::Notifier(NotifyFallback fallback) : fallback_(std::move(fallback)) {}

Notifier::~Notifier() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  queued_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Notifier::SetFunction(NotifyFunction function, void* user) {
  std::unique_lock lock(mutex_);
  function_ = function;
  user_ = user;
  // Once this returns the old function runs no more, so its `user` may go; from inside
  // a delivery (the function changing itself) there is nothing to wait for.
  if (std::this_thread::get_id() != thread_.get_id()) {
    delivered_.wait(lock, [&] { return !delivering_; });
  }
}

void Notifier::Post(std::uintptr_t callback, NotifyResult result, std::uint32_t device_id) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({callback, result, device_id});
    // Started under the mutex, so two first posts at once cannot both create a thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  queued_.notify_all();
}

void Notifier::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return quit_ || !queue_.empty(); });
    // Tests the queue and not quit_, so notes still queued at shutdown go out first.
    if (queue_.empty()) return;  // quit, nothing left
    const Note note = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Deliver(note);
    lock.lock();
  }
}

void Notifier::Deliver(const Note& note) {
  NotifyFunction function = nullptr;
  void* user = nullptr;
  {
    std::lock_guard lock(mutex_);
    function = function_;
    user = user_;
    // Set in the same locked step that copies the function: SetFunction() either swaps before the
    // copy or sees the flag and waits.
    delivering_ = true;
  }
  const auto result = static_cast<std::uint32_t>(note.result);
  if (function != nullptr) {
    function(note.callback, result, note.device_id, user);
  } else if (note.callback != 0 && fallback_) {
    fallback_(note.callback, result, note.device_id);
  }
  {
    std::lock_guard lock(mutex_);
    delivering_ = false;
  }
  delivered_.notify_all();
}

}  // namespace cinelark::mci
