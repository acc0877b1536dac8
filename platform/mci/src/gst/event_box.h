// Counters of what the pipeline and the windows reported, shared between the threads
// that report (GStreamer's streaming threads through the bus sync handler, the X event
// thread) and the device's calls that take the reports in.
//
// Threading: every member may be called from any thread. Reporters only bump a counter
// and wake the waiters; they never take the device's own lock, so a reporter can never
// wait for a call that is waiting for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace cinelark::mci::gst {

struct Reports {
  std::uint64_t eos = 0;     // end of stream of the whole pipeline
  std::uint64_t errors = 0;  // first error of each failure
  std::uint64_t steps = 0;   // step-done from a sink
  std::uint64_t input = 0;   // Escape or click in the full-screen window
  std::uint64_t plays = 0;   // the device's play started, ended, paused or stopped
  bool closing = false;      // the device is being destroyed
};

class EventBox {
 public:
  using Clock = std::chrono::steady_clock;

  // Applies `change` to the counters under the box's lock and wakes every waiter.
  template <class Change>
  void Post(Change change) {
    {
      std::lock_guard lock(mutex_);
      change(reports_);
    }
    changed_.notify_all();
  }

  Reports Snapshot() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }

  // Waits until `done(reports)` holds or `deadline` passes; returns whether it held.
  template <class Done>
  bool WaitUntil(Done done, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, deadline, [&] { return done(reports_); });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Reports reports_;
};

}  // namespace cinelark::mci::gst
