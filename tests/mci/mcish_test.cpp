// The command shell, run as a program. None of these commands needs media.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "grammar.h"
#include "run_process.h"

namespace {

using cinelark::testing::ProcessResult;
using cinelark::testing::RunProcess;

const std::string kMcish = CINELARK_BINARY_DIR "/bin/mcish";

ProcessResult Mcish(const std::vector<std::string>& args, const std::string& input = {}) {
  ProcessResult result = RunProcess(kMcish, args, input, std::chrono::seconds(20));
  EXPECT_FALSE(result.timed_out);
  return result;
}

// The "notify" lines of `err`; audio libraries may print their own complaints there
// when no sound device exists.
std::string NotifyLines(const std::string& err) {
  std::string lines;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    if (err.compare(at, 7, "notify ") == 0) lines.append(err, at, end - at);
    at = end;
  }
  return lines;
}

constexpr const char* kNotOpen =
    "No device is open under that name. Open it first, or check the alias.";

TEST(Mcish, ArgumentsAreCommandsWithRepliesOnStdout) {
  const ProcessResult r = Mcish({"close all", "info nothing product"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("mcish: error 263: ") + kNotOpen + "\n");
}

TEST(Mcish, AllSucceedingExitsZero) {
  const ProcessResult r = Mcish({"close all", "set all video off"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(Mcish, TsvGivesOneLinePerCommand) {
  const ProcessResult r =
      Mcish({"--tsv", "close all", "bogus", "status x mode", "open \"a\"b\" alias m"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "0\t\n"
            "261\tThe first word is not a known command (open, play, status, ...).\n"
            "263\t" +
                std::string(kNotOpen) +
                "\n"
                "305\tUnexpected text: put a blank after each closing quote and a keyword before "
                "each value.\n");
  EXPECT_EQ(r.err, "");
}

TEST(Mcish, StandardInputSkipsBlanksAndComments) {
  const ProcessResult r =
      Mcish({"--tsv"}, "# a comment\n\n   \n  # indented\nclose all\r\nbogus\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "0\t\n261\tThe first word is not a known command (open, play, status, ...).\n");
}

TEST(Mcish, StopAtFirstErrorWithE) {
  const ProcessResult args = Mcish({"-e", "--tsv", "close all", "bogus", "close all"});
  EXPECT_EQ(args.exit_code, 1);
  EXPECT_EQ(args.out,
            "0\t\n261\tThe first word is not a known command (open, play, status, ...).\n");
  const ProcessResult lines = Mcish({"--tsv", "-e"}, "bogus\nclose all\n");
  EXPECT_EQ(lines.exit_code, 1);
  EXPECT_EQ(lines.out, "261\tThe first word is not a known command (open, play, status, ...).\n");
  const ProcessResult goes_on = Mcish({"--tsv"}, "bogus\nclose all\n");
  EXPECT_EQ(goes_on.out,
            "261\tThe first word is not a known command (open, play, status, ...).\n0\t\n");
}

// The service would read such a line only up to the NUL: nothing of it may run, and the
// refusal counts as an error (so -e stops there).
TEST(Mcish, ALineHoldingANulIsRefusedWhole) {
  using namespace std::string_literals;
  const ProcessResult r = Mcish({"--tsv"}, "close all\0 bogus\nbogus\0\nclose all\n"s);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "0\t\n");
  EXPECT_EQ(r.err,
            "mcish: line 1 holds a NUL byte (at byte 10), so none of it is run; remove it from "
            "the input\nmcish: line 2 holds a NUL byte (at byte 6), so none of it is run; "
            "remove it from the input\n");
  const ProcessResult stopped = Mcish({"-e", "--tsv"}, "# fine\n\0close all\nclose all\n"s);
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_EQ(stopped.out, "");
  EXPECT_NE(stopped.err.find("line 2 holds a NUL"), std::string::npos) << stopped.err;

  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  ASSERT_NE(dir, nullptr);
  const std::string open = "open \""s + dir + "/clip320.mp4\" type mpegvideo alias m";
  const ProcessResult planted =
      Mcish({"--tsv"}, open + "\0 alias evil\nstatus m mode\nstatus evil mode\n"s);
  EXPECT_EQ(planted.out, "263\t"s + kNotOpen + "\n263\t" + kNotOpen + "\n");
}

TEST(Mcish, SleepWaitsAndPrintsNothing) {
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = Mcish({"--tsv"}, "close all\n:sleep 300\nclose all\n");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "0\t\n0\t\n");
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
}

TEST(Mcish, BadDirectivesFail) {
  for (const char* line :
       {":sleep", ":sleep x", ":sleep -5", ":sleep 99999999999", ":nap 5", ":sleep5"}) {
    const ProcessResult r = Mcish({"--tsv"}, std::string(line) + "\n");
    EXPECT_EQ(r.exit_code, 1) << line;
    EXPECT_EQ(r.out, "") << line;
    EXPECT_NE(r.err.find("bad directive"), std::string::npos) << line;
  }
}

TEST(Mcish, BadUsageExitsTwo) {
  for (const char* option : {"-x", "--tvs", "-E"}) {
    const ProcessResult r = Mcish({option, "close all"});
    EXPECT_EQ(r.exit_code, 2) << option;
    EXPECT_NE(r.err.find("usage: mcish"), std::string::npos) << option;
    EXPECT_EQ(r.out, "") << option;
  }
}

TEST(Mcish, HelpListsEveryVerbAndKeywordOfTheTables) {
  const ProcessResult r = Mcish({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("usage: mcish"), std::string::npos);
  EXPECT_NE(r.out.find(cinelark::mci::GrammarHelp()), std::string::npos);
  for (const cinelark::mci::VerbTable& table : cinelark::mci::VerbTables()) {
    EXPECT_NE(r.out.find(std::string(table.name) + " "), std::string::npos) << table.name;
    for (const cinelark::mci::Row& row : table.rows) {
      EXPECT_NE(r.out.find("    " + std::string(row.phrase)), std::string::npos) << row.phrase;
    }
  }
  EXPECT_NE(r.out.find("time format ms|milliseconds|frames"), std::string::npos);
  EXPECT_NE(r.out.find("window at X Y W H"), std::string::npos);
  EXPECT_NE(r.out.find("audio all|left|right on|off"), std::string::npos);
}

TEST(Mcish, MediaSessionPrintsRepliesInOrder) {
  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  ASSERT_NE(dir, nullptr);
  const std::string open = std::string("open \"") + dir + "/clip320.mp4\" type mpegvideo alias m";
  const ProcessResult r = Mcish({"-e", open, "set m time format frames", "status m length",
                                 "play m from 120 wait", "status m mode", "close m"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "125\nstopped\n");
}

// --notify: each command asks for a notification; each arrives on standard error as
// "notify ALIAS RESULT" while standard output keeps one line per command, and the shell
// waits for the play's before it exits.
TEST(Mcish, NotifyPrintsEachNotificationOnStandardError) {
  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  ASSERT_NE(dir, nullptr);
  const std::string open = std::string("open \"") + dir + "/clip320.mp4\" alias m";
  const ProcessResult r = Mcish({"--notify", "--tsv", open, "play m from 4000", "play m from 100",
                                 "seek m to 99999", "play m from 4800 wait"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5) << r.out;
  // The open at once; the first play aborted by the second, which is aborted by the
  // third; the failed seek schedules nothing; the last play reaches the end (its wait
  // keeps the test from depending on how fast a loaded machine plays it).
  EXPECT_EQ(NotifyLines(r.err),
            "notify m successful\n"
            "notify m aborted\n"
            "notify m aborted\n"
            "notify m successful\n");
}

// mcish on a pseudo-terminal: what it has written, and the keys typed at it.
class Terminal {
 public:
  Terminal() {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      execl(kMcish.c_str(), kMcish.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) kill(pid_, SIGKILL);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0; }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads until `text` has appeared `times` times in all the output (at most 20 s).
  bool Await(const std::string& text, std::size_t times) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Count(text) < times) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd fd{master_, POLLIN, 0};
      if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  int ExitCode() {
    int status = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Output() const { return output_; }

 private:
  std::size_t Count(const std::string& text) const {
    std::size_t n = 0;
    for (std::size_t at = output_.find(text); at != std::string::npos;
         at = output_.find(text, at + 1)) {
      ++n;
    }
    return n;
  }
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// On a terminal: a prompt; a line can be edited before it is sent (the X rubbed out, or
// the command would be refused with 259); Ctrl-P brings the last line back; Tab
// completes words of the command table; Ctrl-D ends.
TEST(Mcish, TerminalGivesPromptLineEditingAndHistory) {
  Terminal terminal;
  ASSERT_TRUE(terminal.Started());
  const std::string error = std::string("mcish: error 263: ") + kNotOpen;
  ASSERT_TRUE(terminal.Await("mcish> ", 1)) << terminal.Output();
  terminal.Type("info nothing productX\x7f\r");
  ASSERT_TRUE(terminal.Await(error, 1)) << terminal.Output();
  ASSERT_TRUE(terminal.Await("mcish> ", 2)) << terminal.Output();
  terminal.Type("\x10\r");
  ASSERT_TRUE(terminal.Await(error, 2)) << terminal.Output();
  ASSERT_TRUE(terminal.Await("mcish> ", 3)) << terminal.Output();
  // Tab completes the verb and the keyword: "status nosuch length", not 261 or 259.
  terminal.Type("stat\t nosuch leng\t\r");
  ASSERT_TRUE(terminal.Await(error, 3)) << terminal.Output();
  ASSERT_TRUE(terminal.Await("mcish> ", 4)) << terminal.Output();
  terminal.Type("\x04");
  EXPECT_EQ(terminal.ExitCode(), 1) << terminal.Output();
  EXPECT_EQ(terminal.Output().find("error 259"), std::string::npos) << terminal.Output();
  EXPECT_EQ(terminal.Output().find("error 261"), std::string::npos) << terminal.Output();
}

}  // namespace
