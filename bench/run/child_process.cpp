#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace cinelark::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kOutputCap = 64 << 10;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

// Pipes of the child: [0] read end, [1] write end. Both ends are close-on-exec; the
// child gets its copies through dup2 in the spawn actions.
struct Pipes {
  std::array<int, 2> in{-1, -1};
  std::array<int, 2> out{-1, -1};
  ~Pipes() {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  static void CloseEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// This process's environment with the run's entries in place of those of the same name.
std::vector<std::string> ChildEnvironment(const RunSpec& run) {
  std::vector<std::string> env;
  const auto named = [](const std::string& entry, const std::string& other) {
    const auto eq = entry.find('=');
    return other.compare(0, eq + 1, entry, 0, eq + 1) == 0;
  };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& extra : run.environment) replaced = replaced || named(extra, entry);
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), run.environment.begin(), run.environment.end());
  return env;
}

bool Spawn(const RunSpec& run, Pipes& pipes, pid_t& pid, std::string& error) {
  if (::pipe2(pipes.in.data(), O_CLOEXEC) != 0 || ::pipe2(pipes.out.data(), O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipes.in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 2);
  std::vector<char*> argv;
  for (const auto& a : run.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = ChildEnvironment(run);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = run.argv[0] + ": " + std::strerror(rc);
    return false;
  }
  Pipes::CloseEnd(pipes.in[0]);
  Pipes::CloseEnd(pipes.out[1]);
  return true;
}

// Splits output into lines at \n and \r (progress lines end in \r) and watches for the
// marker at the start of a line.
class LineWatcher {
 public:
  explicit LineWatcher(std::string marker) : marker_(std::move(marker)) {}
  // Returns true the first time a complete line starts with the marker.
  bool Feed(const char* data, size_t size) {
    bool hit = false;
    for (size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (c != '\n' && c != '\r') {
        if (line_.size() < 4096) line_ += c;
        continue;
      }
      if (!line_.empty()) last_ = line_;
      if (!seen_ && !marker_.empty() && line_.rfind(marker_, 0) == 0) seen_ = hit = true;
      line_.clear();
    }
    return hit;
  }
  const std::string& Last() const { return last_; }

 private:
  std::string marker_, line_, last_;
  bool seen_ = false;
};

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the child's output until end of file, the marker (with stop_at_marker) or the
// deadline. Returns false on timeout.
bool WatchOutput(const RunSpec& run, int fd, pid_t pid, Clock::time_point start, RunResult& result,
                 LineWatcher& watcher) {
  const auto deadline = start + run.timeout;
  std::array<char, 4096> buffer{};
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) return true;
    if (result.output.size() < kOutputCap)
      result.output.append(buffer.data(), static_cast<size_t>(n));
    if (watcher.Feed(buffer.data(), static_cast<size_t>(n))) {
      result.marker_ms = SecondsSince(start) * 1000.0;
      if (run.stop_at_marker) {
        ::kill(pid, SIGTERM);
        return true;
      }
    }
  }
}

void WriteInput(const RunSpec& run, Pipes& pipes) {
  // The texts are small (a few commands), far below the pipe's capacity.
  const ssize_t n = ::write(pipes.in[1], run.stdin_text.data(), run.stdin_text.size());
  (void)n;
  Pipes::CloseEnd(pipes.in[1]);
}

void Judge(const RunSpec& run, int status, bool timed_out, RunResult& result) {
  if (timed_out) {
    result.failure = "timed out";
  } else if (!run.marker.empty() && !result.marker_ms) {
    result.failure = "marker never seen";
  } else if (!run.stop_at_marker && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    result.failure = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                       : "killed by signal " + std::to_string(WTERMSIG(status));
  } else {
    result.ok = true;
  }
  if (!result.ok && !result.last_line.empty())
    result.failure += " (last output: " + result.last_line + ")";
}

// Waits for the child; one that outlives SIGTERM by 5 s (or a program that has not been
// told to stop but never exits after closing its output) is killed.
void Reap(pid_t pid, int& status, rusage& usage) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
      }
      return;
    }
    ::usleep(2000);
  }
}

}  // namespace

RunResult RunOnce(const RunSpec& run) {
  RunResult result;
  Pipes pipes;
  pid_t pid = -1;
  const auto start = Clock::now();
  if (!Spawn(run, pipes, pid, result.failure)) return result;
  ::signal(SIGPIPE, SIG_IGN);
  WriteInput(run, pipes);
  LineWatcher watcher(run.marker);
  const bool timed_out = !WatchOutput(run, pipes.out[0], pid, start, result, watcher);
  if (timed_out) ::kill(pid, SIGKILL);
  Pipes::CloseEnd(pipes.out[0]);
  int status = 0;
  rusage usage{};
  Reap(pid, status, usage);
  result.wall_seconds = SecondsSince(start);
  result.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  result.peak_rss_megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  result.last_line = watcher.Last();
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  Judge(run, status, timed_out, result);
  return result;
}

}  // namespace cinelark::bench
