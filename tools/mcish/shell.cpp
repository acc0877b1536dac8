/*
 * Runs lines through the media command service and prints what comes back. RunScript wraps a
 * stream as a line source for RunLines, which filters the lines and hands them to RunLine; that
 * picks RunDirective for a leading colon and RunCommand otherwise, and records any failure in
 * failed_. With notifications on, OnNotify prints from the service's thread, so output, aliases_
 * and due_ are guarded by mutex_. RunCommand registers a notification before it sends the command,
 * and Finish waits for the count to return to zero.
 */
#include "shell.h"

#include <cinelark/mci.h>

#include <array>
#include <charconv>
#include <chrono>
#include <istream>
#include <ostream>
#include <thread>

#include "explain.h"
#include "parser.h"

namespace cinelark::mcish {
namespace {

constexpr std::uint32_t kReplyCapacity = 4096;
constexpr std::uint32_t kErrorCapacity = 256;
// 24 hours: 24 * 3600 * 1000 ms.
constexpr long kMaxSleepMs = 86'400'000;

std::string ErrorText(std::int32_t code) {
  // Zero-filled, so the result is an empty string if the call writes nothing.
  std::array<char, kErrorCapacity> text{};
  mciGetErrorStringA(code, text.data(), kErrorCapacity);
  return text.data();
}

// Keeps a TSV field on one line.
std::string EscapeField(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      // Backslashes are doubled so that a reader can tell a real tab, written \t, from a backslash
      // followed by a t in the text.
      case '\\':
        escaped += "\\\\";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // A blank text has no first character to keep, and substr() would throw on npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The alias a command names: for open, its alias or else its file name.
std::string AliasOf(const mci::Command& command) {
  const mci::Arg* alias = command.Find(mci::Item::kAlias);
  return command.verb == mci::Verb::kOpen && alias != nullptr ? alias->text : command.device;
}

std::string_view ResultWord(std::uint32_t result) {
  switch (result) {
    case 1:
      return "successful";
    case 2:
      return "superseded";
    case 4:
      return "aborted";
    default:
      return "failure";
  }
}

}  // namespace

Shell::Shell(Options options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {
  // The service keeps this pointer, so the object must stay where it is until the destructor
  // clears the callback.
  if (options_.notify) mciSetNotifyFunction(&Shell::OnNotify, this);
}

Shell::~Shell() {
  if (options_.notify) mciSetNotifyFunction(nullptr, nullptr);
}

void Shell::OnNotify(std::uintptr_t callback, std::uint32_t result, std::uint32_t, void* self) {
  auto& shell = *static_cast<Shell*>(self);
  std::lock_guard lock(shell.mutex_);
  // `callback` is the 1-based number RunCommand gave the command: 3 reads aliases_[2]. Zero or a
  // number past the end prints an empty alias.
  const std::string alias =
      callback >= 1 && callback <= shell.aliases_.size() ? shell.aliases_[callback - 1] : "";
  shell.err_ << "notify " << alias << ' ' << ResultWord(result) << '\n';
  shell.err_.flush();
  // due_ is unsigned; going below zero would wrap and make Finish wait its full second.
  if (shell.due_ > 0) --shell.due_;
  shell.delivered_.notify_all();
}

void Shell::Finish() {
  std::unique_lock lock(mutex_);
  // The wait gives up the lock, which lets OnNotify in. The second covers all pending
  // notifications together, and without `notify` due_ is zero and this returns at once.
  delivered_.wait_for(lock, std::chrono::seconds(1), [&] { return due_ == 0; });
}

bool Shell::RunLine(std::string_view line) {
  const bool ok =
      TrimBlanks(line).starts_with(':') ? RunDirective(TrimBlanks(line)) : RunCommand(line);
  if (!ok) failed_ = true;
  return ok;
}

bool Shell::RunScript(std::istream& in) {
  return RunLines([&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); });
}

bool Shell::RunLines(const std::function<bool(std::string&)>& next) {
  std::string line;
  // Skipped lines count too, so the number in a message matches the line in the input.
  for (std::size_t number = 1; next(line); ++number) {
    // Lines ending in CR LF keep the CR after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The service reads a command up to its first NUL, so a line holding one would run
    // as a different, shorter command: refuse all of it.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
      const std::lock_guard lock(mutex_);  // notifications print from another thread
      err_ << "mcish: line " << number << " holds a NUL byte (at byte " << nul + 1
           << "), so none of it is run; remove it from the input\n";
      failed_ = true;
      if (options_.stop_at_error) break;
      continue;
    }
    const std::string_view text = TrimBlanks(line);
    if (text.empty() || text.front() == '#') continue;
    if (!RunLine(line) && options_.stop_at_error) break;
  }
  // Covers the shell's whole life, so a failure before this call also gives false.
  return !failed_;
}

bool Shell::RunCommand(std::string_view command) {
  std::string text(command);
  std::uintptr_t callback = 0;
  if (options_.notify) {
    const mci::ParseResult parsed = mci::Parse(text);
    // A command that does not parse is sent unchanged, so that the service judges what the user
    // wrote.
    if (parsed.code == mci::err::kOk && !parsed.command.Has(mci::Item::kNotify)) text += " notify";
    std::lock_guard lock(mutex_);
    // Pushed even when empty, because the position in the list is the callback number.
    aliases_.push_back(parsed.code == mci::err::kOk ? AliasOf(parsed.command) : std::string());
    callback = aliases_.size();
    ++due_;  // taken back below when the command fails
  }
  std::array<char, kReplyCapacity> reply{};
  // Called without the lock: a notification may arrive before this returns, and OnNotify needs
  // mutex_ to print it.
  const std::int32_t code = mciSendStringA(text.c_str(), reply.data(), kReplyCapacity, callback);
  const std::string answer = code == 0 ? std::string(reply.data()) : ErrorText(code);
  std::lock_guard lock(mutex_);
  if (options_.notify && code != 0 && due_ > 0) --due_;  // a failed command schedules none
  if (options_.tsv) {
    out_ << code << '\t' << EscapeField(answer) << '\n';
  } else if (code != 0) {
    // The word that is wrong, where the command table can tell, else the service's text.
    const std::string detail = Explain(command, code);
    // The detail is drawn from `command`, not `text`, so the added "notify" does not appear in it.
    err_ << "mcish: error " << code << ": " << (detail.empty() ? answer : detail) << '\n';
  } else if (!answer.empty()) {
    out_ << answer << '\n';
  }
  out_.flush();
  return code == 0;
}

bool Shell::RunDirective(std::string_view line) {
  constexpr std::string_view kSleep = ":sleep";
  // The min() keeps a line shorter than ":sleep" from making substr() throw; it gives an empty
  // argument, which is refused below.
  const std::string_view argument = TrimBlanks(line.substr(std::min(line.size(), kSleep.size())));
  long ms = -1;
  const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), ms);
  // The character after ":sleep" must be a blank, which refuses ":sleep5", and the number must use
  // up the whole argument, which refuses "5x". ":sleep 250" passes with ms = 250.
  const bool valid = line.starts_with(kSleep) && line.size() > kSleep.size() &&
                     (line[kSleep.size()] == ' ' || line[kSleep.size()] == '\t') &&
                     error == std::errc{} && end == argument.data() + argument.size() && ms >= 0 &&
                     ms <= kMaxSleepMs;
  if (!valid) {
    const std::lock_guard lock(mutex_);  // notifications print from another thread
    err_ << "mcish: bad directive \"" << line << "\": the only one is :sleep MS (0 to "
         << kMaxSleepMs << ")\n";
    return false;
  }
  // Sleeps without the lock, so notifications are still printed meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

}  // namespace cinelark::mcish
