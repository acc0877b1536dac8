// The shared library as callers bind it: dlopen by soname, dlsym of the entry points.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using SendString = std::int32_t (*)(const char*, char*, std::uint32_t, std::uintptr_t);
using GetErrorString = std::int32_t (*)(std::int32_t, char*, std::uint32_t);

// Binds the library once for the whole suite and keeps the handle and two function pointers in
// static members that the tests share. SetUpTestSuite fills them, and SetUp stops a test before
// its body while either pointer is null, so a failed load or lookup is reported as an assertion
// and not as a call through null. The tests look up exported names, send commands with no device
// open, and check how replies and error texts are written into the caller's buffer.
class EntryPoints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails the load with
    // a dlerror text instead of ending a later test at its first call.
    handle = dlopen(CINELARK_BINARY_DIR "/lib/libcinelark-mci.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    send = reinterpret_cast<SendString>(dlsym(handle, "mciSendStringA"));
    error = reinterpret_cast<GetErrorString>(dlsym(handle, "mciGetErrorStringA"));
  }
  void SetUp() override {
    ASSERT_NE(send, nullptr);
    ASSERT_NE(error, nullptr);
  }
  static inline void* handle = nullptr;
  static inline SendString send = nullptr;
  static inline GetErrorString error = nullptr;
};

TEST_F(EntryPoints, TheDeviceIdAndNotifyEntryPointsAreExported) {
  for (const char* name : {"mciGetDeviceIDA", "mciSetNotifyFunction"}) {
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  }
}

TEST_F(EntryPoints, OnlyTheEntryPointsAreExported) {
  for (const char* hidden : {"_ZN8cinelark3mci5parseESt17basic_string_viewIcSt11char_traitsIcEE",
                             "_ZN8cinelark3mci13copyErrorTextEiPcj"}) {
    EXPECT_EQ(dlsym(handle, hidden), nullptr) << hidden;
  }
}

TEST_F(EntryPoints, CommandsWithNoDeviceOpen) {
  struct Row {
    const char* command;
    std::int32_t code;
  };
  for (const Row& row :
       {Row{"play movie", 263}, Row{"status movie mode", 263}, Row{"close movie", 263},
        Row{"set movie time format ms", 263}, Row{"close all", 0}, Row{"set all video on", 0},
        Row{"status all mode", 279}, Row{"", 267}}) {
    std::array<char, 128> reply;
    reply.fill('#');
    EXPECT_EQ(send(row.command, reply.data(), 128, 0), row.code) << row.command;
    if (row.code != 0) {
      // A failure writes the empty text, so no earlier reply can be read as its answer.
      EXPECT_EQ(reply[0], '\0') << row.command;
      // The '#' filled in beforehand survives, which shows that only the terminator was written
      // and the buffer was not cleared.
      EXPECT_EQ(reply[1], '#') << row.command;
    }
  }
}

TEST_F(EntryPoints, NullReplyWithCapacityZeroAndNullCommand) {
  EXPECT_EQ(send("close all", nullptr, 0, 0), 0);
  EXPECT_EQ(send(nullptr, nullptr, 0, 0), 267);
}

TEST_F(EntryPoints, ErrorStringKnownUnknownCutAndEmpty) {
  std::array<char, 255> text{};
  EXPECT_EQ(error(263, text.data(), 255), 1);
  // Copied out because the same buffer is overwritten by the next call, while the cut text below
  // is compared with this one.
  const std::string full = text.data();
  EXPECT_NE(full.find("No device is open"), std::string::npos);

  EXPECT_EQ(error(9999, text.data(), 255), 0);
  EXPECT_GT(std::strlen(text.data()), 0u);

  std::array<char, 8> small;
  small.fill('#');
  // The capacity counts the terminator: 5 leaves four characters at 0 to 3 and the NUL at 4, so
  // index 5 must stay '#'. The result is still 1, as it tells whether the code is known, not
  // whether the text fitted.
  EXPECT_EQ(error(263, small.data(), 5), 1);
  EXPECT_EQ(std::string(small.data()), full.substr(0, 4));
  EXPECT_EQ(small[5], '#');

  small.fill('#');
  EXPECT_EQ(error(263, small.data(), 0), 1);
  EXPECT_EQ(small[0], '#');
  EXPECT_EQ(error(263, nullptr, 0), 1);
}

}  // namespace
