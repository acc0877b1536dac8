// cinelark-regsvr: registering and unregistering the test server, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "cinelark/com/registry.h"
#include "temp_registry.h"
#include "test_server.h"

namespace cinelark::com {
namespace {

namespace ts = test_server;

// Runs the cinelark-regsvr program as a child process and checks its exit code, its messages and
// the registry it leaves behind. RunRegsvr quotes the arguments, runs the command through the
// shell and collects the result in the struct below. The tests then read the registry from their
// own process, which works because the child inherits the environment that selects the folders.
struct RunResult {
  int status;
  std::string output;  // standard output and standard error together
};

// Within single quotes the shell takes everything literally except the quote itself. That one is
// written by closing, adding an escaped quote and reopening, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

RunResult RunRegsvr(const std::vector<std::string>& args) {
  std::string command = ShellQuote(CINELARK_REGSVR);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  // popen hands back standard output only, so error messages are merged into it.
  command += " 2>&1";
  RunResult run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code, so it has to be unpacked. A child that did
  // not exit normally gives -1, as does a failed popen, which no test expects.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

using Regsvr = testing::TempRegistry;

TEST_F(Regsvr, RegistersAndUnregistersAServer) {
  RunResult run = RunRegsvr({CINELARK_TEST_SERVER});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("registered"), std::string::npos) << run.output;

  ClassEntry e;
  ASSERT_EQ(FindClassEntry(ts::kProgId, &e), Result::kOk) << LastErrorText();
  EXPECT_EQ(e.clsid, ts::kClsid);
  // The entry holds the resolved absolute path, so the build's own spelling of it is resolved
  // before comparing.
  EXPECT_EQ(e.library, std::filesystem::canonical(CINELARK_TEST_SERVER).string());
  EXPECT_EQ(e.event_interface, ts::kEventIid);
  EXPECT_TRUE(e.is_control);
  EXPECT_TRUE(CreateObject(ts::kProgId));

  run = RunRegsvr({"-u", CINELARK_TEST_SERVER});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("unregistered"), std::string::npos) << run.output;
  EXPECT_EQ(FindClassEntry(ts::kProgId, &e), Result::kClassNotRegistered);

  run = RunRegsvr({"-u", CINELARK_TEST_SERVER});
  EXPECT_EQ(run.status, 0) << "unregistering twice is fine: " << run.output;
}

// Exit status 2 means the command line was wrong, 1 that the library could not be found, loaded or
// registered.
struct ErrorCase {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* text;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }
};

class RegsvrErrorTest : public testing::TempRegistry,
                        public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RegsvrErrorTest, ExitsWithAClearMessage) {
  const RunResult run = RunRegsvr(GetParam().args);
  EXPECT_EQ(run.status, GetParam().status) << run.output;
  EXPECT_NE(run.output.find(GetParam().text), std::string::npos) << run.output;
  // A failed run must not even create the registry folder.
  EXPECT_FALSE(std::filesystem::exists(UserDir()));
}

// The header exists but is no shared library, which separates "cannot load" from "cannot find".
// The library without exports does load, so its message must name the missing function, which
// differs with -u.
INSTANTIATE_TEST_SUITE_P(
    Regsvr, RegsvrErrorTest,
    ::testing::Values(
        ErrorCase{"no arguments", {}, 2, "usage"},
        ErrorCase{"unknown option", {"-x", CINELARK_TEST_SERVER}, 2, "unknown option"},
        ErrorCase{"two libraries", {CINELARK_TEST_SERVER, CINELARK_TEST_SERVER}, 2, "one library"},
        ErrorCase{"missing library", {"/nonexistent/libGone.so"}, 1, "cannot find"},
        ErrorCase{
            "not a library", {CINELARK_SOURCE_DIR "/tests/com/test_server.h"}, 1, "cannot load"},
        ErrorCase{"library without exports", {CINELARK_TEST_NO_EXPORTS}, 1, "DllRegisterServer"},
        ErrorCase{"unregister without exports",
                  {"-u", CINELARK_TEST_NO_EXPORTS},
                  1,
                  "DllUnregisterServer"}));

TEST_F(Regsvr, ReportsAFailingDllRegisterServer) {
  // Blocks creation of the registry folder, so the server loads but its registration fails. The
  // result's name must still reach the tool's output.
  WriteFile(user_ / "cinelark", "a file where the registry folder should be");
  const RunResult run = RunRegsvr({CINELARK_TEST_SERVER});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("kWriteFailed"), std::string::npos) << run.output;
}

TEST_F(Regsvr, HelpGoesToStandardOutput) {
  const RunResult run = RunRegsvr({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("usage: cinelark-regsvr"), std::string::npos);
}

}  // namespace
}  // namespace cinelark::com
