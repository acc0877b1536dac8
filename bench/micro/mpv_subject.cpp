/*
 * Runs one mpv process per open file and exchanges JSON lines with it over a Unix socket in a
 * temporary folder. Open starts mpv paused, connects, and polls until the file's properties can be
 * read. Playback calls then go through Request, which sends a command and waits for the reply with
 * the same id. Close ends the process and clears the shared state, and runs before each open and
 * on destruction.
 */
#include "mpv_subject.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace cinelark::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

bool SpawnMpv(const std::string& socket, const std::string& path, pid_t& pid) {
  // --keep-open=yes keeps the process and its socket alive at the end of the clip, and "--" makes
  // a path with a leading dash a file name.
  std::vector<std::string> args{"mpv",
                                "--no-config",
                                "--vo=x11",
                                "--pause",
                                "--keep-open=yes",
                                "--really-quiet",
                                "--input-ipc-server=" + socket,
                                "--",
                                path};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn has
  // returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&pid, "mpv", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly instead of setting errno.
  return rc == 0;
}

// The value after "data": in a reply line, as text.
std::string DataOf(const std::string& line) {
  const auto at = line.find("\"data\":");
  if (at == std::string::npos) return {};
  // Skips the seven characters of the key: {"data":640,"error":"success"} gives 640. The value
  // ends at the first comma or brace, which suits the numbers and booleans asked for here.
  const auto start = at + 7;
  const auto end = line.find_first_of(",}", start);
  return line.substr(start, end - start);
}

}  // namespace

bool MpvSubject::Installed() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  // Capping end at the size makes the last entry finish the loop: for "/a:/b" start goes 0, 3, 6,
  // and 6 is past the size of 5.
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    if (::access((dirs.substr(start, end - start) + "/mpv").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

MpvSubject::~MpvSubject() { Close(); }

bool MpvSubject::ConnectSocket(std::string& error) {
  const std::string socket = dir_ + "/mpv.sock";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    // mpv creates the socket some time after the spawn, so early connects fail; each attempt takes
    // a new descriptor.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
    ::close(fd_);
    // Marks the descriptor as closed, so that Close does not close the same number again.
    fd_ = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = "mpv's IPC socket never appeared";
  return false;
}

bool MpvSubject::Open(const std::string& path, std::string& error) {
  Close();
  std::string pattern = (fs::temp_directory_path() / "cinelark-mpv-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error = "no temporary folder";
    return false;
  }
  dir_ = pattern;
  if (!SpawnMpv(dir_ + "/mpv.sock", path, pid_)) {
    error = "cannot start mpv";
    return false;
  }
  // From here on a failure leaves the process and folder in place until Close, which the next Open
  // or the destructor calls.
  if (!ConnectSocket(error)) return false;
  // Loaded once the duration is known and a first video frame has its size.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    // A property that is not available yet gets an error reply, which Request returns as nothing,
    // so the loop asks again.
    const auto width = Request(R"(["get_property", "width"])");
    if (width && Request(R"(["get_property", "duration"])")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = "mpv did not load the file";
  return false;
}

void MpvSubject::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The test matters because kill with a pid of -1 would signal every process this user may
  // signal. Waiting afterwards reaps the child and ensures that it is gone before its folder is
  // removed.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  dir_.clear();
  // Bytes left from the old connection must not be read as replies of the next process.
  pending_.clear();
}

// Returns one line without its newline. A read may bring part of a line or several, so the rest
// stays in pending_ for the next call; the timeout applies to each poll, not to the whole call.
std::optional<std::string> MpvSubject::ReadLine(int timeout_ms) {
  for (;;) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<std::string> MpvSubject::Request(const std::string& command) {
  if (fd_ < 0) return std::nullopt;
  const int id = next_id_++;
  const std::string text =
      R"({"command": )" + command + R"(, "request_id": )" + std::to_string(id) + "}\n";
  if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return std::nullopt;
  }
  // Ids only grow and one request is awaited at a time, so a late reply to an earlier request has
  // a smaller id and is passed over.
  const std::string tag = "\"request_id\":" + std::to_string(id);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline) {
    // Waiting in slices of 100 ms lets the two-second deadline be checked even when mpv sends
    // nothing.
    const auto line = ReadLine(100);
    if (!line || line->find(tag) == std::string::npos) continue;  // events, other replies
    if (line->find("\"error\":\"success\"") == std::string::npos) return std::nullopt;
    return DataOf(*line);
  }
  return std::nullopt;
}

bool MpvSubject::Play(std::string& error) {
  // A successful reply without data gives an empty string, which still counts as true here; only a
  // missing result means failure.
  if (Request(R"(["set_property", "pause", false])")) return true;
  error = "mpv refused to play";
  return false;
}

bool MpvSubject::Pause(std::string& error) {
  if (Request(R"(["set_property", "pause", true])")) return true;
  error = "mpv refused to pause";
  return false;
}

bool MpvSubject::Seek(std::int64_t ms, bool, std::string& error) {
  // mpv takes seconds: 2345 ms becomes 2.345000. Success means that the command was accepted, not
  // that the frame is shown; PositionMs waits for that.
  const std::string seconds = std::to_string(static_cast<double>(ms) / 1000.0);
  if (Request(R"(["seek", )" + seconds + R"(, "absolute+exact"])")) return true;
  error = "mpv refused the seek";
  return false;
}

std::optional<std::int64_t> MpvSubject::PositionMs() {
  // mpv reports a seek's target as its position at once; the target frame is shown only
  // when "seeking" turns false (playback restarted there), so no position before that.
  const auto seeking = Request(R"(["get_property", "seeking"])");
  if (!seeking || *seeking == "true") return std::nullopt;
  const auto data = Request(R"(["get_property", "time-pos"])");
  if (!data || data->empty()) return std::nullopt;
  // Rounds rather than truncates, since 2.345 times 1000 may land just below 2345 in binary
  // floating point.
  return std::llround(std::strtod(data->c_str(), nullptr) * 1000.0);
}

}  // namespace cinelark::bench
