#include "calls.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "service_subject.h"

namespace {

// Allocations from the C++ heap on each thread: this program's operator new is every
// library's (the control's and the service's strings and vectors included).
thread_local long allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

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
  // The service's entry point itself, so that the caller allocates nothing per call.
  const SendString send = ServiceEntryPoints::Get().send;
  std::array<char, 128> area{};
  const char* text = kind == "set" ? "set movie time format ms" : "status movie position";
  if (kind != "dispatch") call = [&] { return send(text, area.data(), area.size(), 0) == 0; };
  const bool warm = call();  // the first call fills what later calls reuse
  const long before = allocations;
  const bool done = warm && CountedCalls(call, count);
  const long made = allocations - before;
  subject->Close();
  if (!done) {
    std::fprintf(stderr, "--calls %s: a call failed %s\n", kind.c_str(), error.c_str());
    return 1;
  }
  // A row for the table: the allocations of the calls (the dispatch caller's Variants
  // included).
  const char* figure = kind == "dispatch" ? "GetPositionInMS through dispatch"
                       : kind == "set"    ? "set movie time format ms, unchanged"
                                          : "status movie position";
  std::printf("%s: C++ heap allocations per call\t%s\t%.2f\tallocations\n", figure,
              kind == "dispatch" ? "cinelark (dispatch)" : "cinelark (mciSendStringA)",
              static_cast<double>(made) / static_cast<double>(count));
  return 0;
}

}  // namespace cinelark::bench
