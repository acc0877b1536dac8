#include "calls.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "service_subject.h"

namespace cinelark::bench {

bool CountedCalls(const std::function<bool()>& call, long count) {
  for (long i = 0; i < count; ++i) {
    if (!call()) return false;
  }
  return true;
}

int RunCalls(const std::string& kind, long count, const SubjectFactory& dispatch) {
  std::unique_ptr<Subject> subject;
  if (kind == "dispatch") {
    if (!dispatch) {
      std::fprintf(stderr, "--calls dispatch: the control is not built or there is no display\n");
      return 2;
    }
    subject = dispatch();
  } else if (kind == "status" || kind == "set") {
    subject = std::make_unique<ServiceSubject>();
  } else {
    std::fprintf(stderr, "--calls: KIND is status, set or dispatch, not '%s'\n", kind.c_str());
    return 2;
  }
  std::string error;
  // Under callgrind the first open of a process can outlast the service's bound on an
  // open (it loads and sets up every plugin ten to fifty times slower): try again.
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
    opened = subject->Open(MediaPath("clip320.mp4"), error);
  }
  if (!opened || !subject->Play(error) ||
      (kind == "set" && !ServiceSubject::Send("set movie time format ms", error))) {
    std::fprintf(stderr, "--calls %s: %s\n", kind.c_str(), error.c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::function<bool()> call = [&] { return subject->PositionMs().has_value(); };
  if (kind == "set") call = [&] { return ServiceSubject::Send("set movie time format ms", error); };
  const bool done = CountedCalls(call, count);
  subject->Close();
  if (!done) std::fprintf(stderr, "--calls %s: a call failed %s\n", kind.c_str(), error.c_str());
  return done ? 0 : 1;
}

}  // namespace cinelark::bench
