// Binding the media service by name: with the library missing every member fails with
// run-time error 48, with an entry point missing the member that needs it fails with 453;
// through dispatch both come back as kExceptionOccurred with that number.
//
// Each case runs in a child process on a copy of libCinelark.so in a folder of its own,
// so that the loader's search ($ORIGIN first) sees only what the case puts there. The
// test process never loads the real or the scripted service.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cinelark/com/registry.h"
#include "cinelark/com/server.h"
#include "cinelark/video_player.h"
#include "cinelark/video_player_ids.h"

namespace cinelark::testing {
namespace {

namespace fs = std::filesystem;
using com::Variant;

// Copies the control (and optionally a service) into a fresh folder, registers and
// creates the control there, calls `member`, and returns "result number".
std::string CallInCopy(const char* service, com::MemberId member) {
  std::string pattern = fs::temp_directory_path() / "cinelark-binding-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "mkdtemp failed";
  const fs::path root = pattern;
  fs::create_directories(root / "lib");
  fs::copy_file(CINELARK_BINARY_DIR "/lib/libCinelark.so", root / "lib/libCinelark.so");
  if (service != nullptr) fs::copy_file(service, root / "lib/libcinelark-mci.so.1");
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

  int argc = 1;
  char name[] = "binding-test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  std::string outcome = "setup failed";
  void* library = dlopen((root / "lib/libCinelark.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  auto register_server =
      library ? reinterpret_cast<com::RegisterServerFunction>(dlsym(library, "DllRegisterServer"))
              : nullptr;
  if (register_server != nullptr && register_server() == 0) {
    auto control = com::CreateObject(kVideoPlayerProgId);
    if (control) {
      com::ExceptionInfo info;
      const com::Result r = com::CallMethod(control.Get(), member, {}, nullptr, &info);
      outcome = std::to_string(com::ToCode(r)) + " " + std::to_string(info.number);
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return outcome;
}

// Runs CallInCopy in a child process; bounded to 30 s.
std::string InChild(const char* service, com::MemberId member) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string outcome = CallInCopy(service, member);
    (void)!write(fds[1], outcome.data(), outcome.size());
    _exit(0);
  }
  close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  std::string outcome;
  char buffer[128];
  while (poll(&p, 1, 30000) > 0) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    outcome.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (waitpid(child, nullptr, WNOHANG) == 0) kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return outcome;
}

const std::string kExceptionOccurred = std::to_string(com::ToCode(com::Result::kExceptionOccurred));

TEST(ServiceBindingThroughDispatch, MissingLibraryIsError48) {
  EXPECT_EQ(InChild(nullptr, member_id::CloseMovie), kExceptionOccurred + " 48");
}

TEST(ServiceBindingThroughDispatch, MissingLibraryAlsoFailsCheckError) {
  EXPECT_EQ(InChild(nullptr, member_id::CheckError), kExceptionOccurred + " 48");
}

TEST(ServiceBindingThroughDispatch, MissingEntryPointIsError453) {
  const std::string service = CINELARK_BINARY_DIR "/lib/scripted-noentry/libcinelark-mci.so.1";
  EXPECT_EQ(InChild(service.c_str(), member_id::CheckError), kExceptionOccurred + " 453");
}

TEST(ServiceBindingThroughDispatch, PresentEntryPointStillWorks) {
  const std::string service = CINELARK_BINARY_DIR "/lib/scripted-noentry/libcinelark-mci.so.1";
  EXPECT_EQ(InChild(service.c_str(), member_id::CloseMovie), "0 0");
}

}  // namespace
}  // namespace cinelark::testing
