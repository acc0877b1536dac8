// The interpreter's device table, the `all` and `cdaudio` names, open's checks, the
// reply rules and the lock, over a scripted device.
#include "interpreter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cdaudio.h"
#include "fake_device.h"

namespace cinelark::mci {
namespace {

using testing::FakeLog;

// Runs command strings through an interpreter whose devices come from a fake factory. The tests
// steer the fakes and read what reached them through `log_`, so a code can be told apart as the
// interpreter's own or a device's. The cdaudio device gets an empty list of drive paths, so door
// commands never depend on the host's hardware.
class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest()
      : interpreter_(testing::FakeFactory(log_),
                     std::make_unique<CdAudioDevice>(std::vector<std::string>{})) {}

  // Drops the reply, for tests that look at the code alone.
  Code Run(const std::string& command) {
    std::string reply;
    return interpreter_.Run(command, reply);
  }
  // The text starts as "<unset>", so a command that succeeds without touching the reply does not
  // pass for one that answered with the empty text.
  std::string Reply(const std::string& command) {
    std::string text = "<unset>";
    EXPECT_EQ(interpreter_.Run(command, text), err::kOk) << command;
    return text;
  }

  // Declared before `interpreter_`, which is built from it. Members are destroyed in reverse
  // order, so the log is still there while the interpreter lets go of its devices.
  FakeLog log_;
  Interpreter interpreter_;
};

TEST_F(InterpreterTest, OpenRoutesCommandsUntilClose) {
  ASSERT_EQ(Run("open a.mp4 type mpegvideo alias movie"), err::kOk);
  EXPECT_EQ(Reply("info movie file"), "a.mp4");
  EXPECT_EQ(Run("play movie"), err::kOk);
  EXPECT_EQ(Run("close movie"), err::kOk);
  // No fake device is left alive once close has returned, so close destroys the device and does
  // not merely forget its name.
  EXPECT_EQ(log_.alive, 0);
  EXPECT_EQ(Run("close movie"), err::kInvalidDeviceName);
  EXPECT_EQ(Run("play movie"), err::kInvalidDeviceName);
}

TEST_F(InterpreterTest, NamesNotOpenGive263) {
  for (const char* command : {"play movie", "status movie mode", "close movie",
                              "where movie source", "set movie time format ms"}) {
    EXPECT_EQ(Run(command), err::kInvalidDeviceName) << command;
  }
  // The refusals came from the name lookup; no device was asked.
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(InterpreterTest, AliasesAreUniqueAndCaseInsensitive) {
  ASSERT_EQ(Run("open a.mp4 alias Movie"), err::kOk);
  EXPECT_EQ(Run("open b.mp4 alias MOVIE"), err::kDuplicateAlias);
  EXPECT_EQ(log_.opens.size(), 1u);  // the second open never reached the device type
  // The lookup ignores case, while the reply gives the file name as it was opened.
  EXPECT_EQ(Reply("info mOvIe file"), "a.mp4");
  EXPECT_EQ(Run("close MOVIE"), err::kOk);
  EXPECT_EQ(Run("open b.mp4 alias movie"), err::kOk);
  EXPECT_EQ(Reply("info movie file"), "b.mp4");
}

// Each thread looks names up in a copy of the table it keeps: an open or a close on
// one thread is seen by the next command of another that looked the name up before.
TEST_F(InterpreterTest, AThreadSeesEveryOpenAndCloseOfAnother) {
  ASSERT_EQ(Run("open a.mp4 alias movie"), err::kOk);
  // The promises make the two threads take strict turns: ask, close, ask, open, ask. That order
  // also lets `seen` do without a mutex, as the main thread reads it after the join.
  std::promise<void> looked, closed, looked_again, reopened;
  std::vector<std::pair<Code, std::string>> seen;
  // One thread asks all three times. A new thread for each question would start without a kept
  // copy of the table and could not show a stale one.
  std::thread other([&] {
    const auto ask = [&] {
      std::string file;
      const Code code = interpreter_.Run("info movie file", file);
      seen.emplace_back(code, file);
    };
    ask();
    looked.set_value();
    closed.get_future().wait();
    ask();
    looked_again.set_value();
    reopened.get_future().wait();
    ask();
  });
  looked.get_future().wait();
  EXPECT_EQ(Run("close movie"), err::kOk);
  closed.set_value();
  looked_again.get_future().wait();
  EXPECT_EQ(Run("open b.mp4 alias movie"), err::kOk);
  reopened.set_value();
  other.join();
  // Checked before the indexing below, which needs all three entries.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(err::kOk, std::string("a.mp4")));
  EXPECT_EQ(seen[1].first, err::kInvalidDeviceName);
  EXPECT_EQ(seen[2], std::make_pair(err::kOk, std::string("b.mp4")));
}

TEST_F(InterpreterTest, NonAsciiAliasesCompareExactly) {
  // The bytes C3 84 are the UTF-8 capital A with diaeresis and C3 A4 the small one. Case is folded
  // for ASCII letters but not for these, so the second spelling names nothing.
  ASSERT_EQ(Run("open a.mp4 alias \xC3\x84rger"), err::kOk);
  EXPECT_EQ(Reply("info \xC3\x84rger file"), "a.mp4");
  EXPECT_EQ(Run("info \xC3\xA4rger file"), err::kInvalidDeviceName);
}

TEST_F(InterpreterTest, FailedOpenLeavesNoDevice) {
  log_.open_result = err::kFileNotFound;
  EXPECT_EQ(Run("open missing.mp4 alias movie"), err::kFileNotFound);
  // The alias must be given back when the device type refuses the file, or the name would stay
  // taken with no device behind it.
  EXPECT_EQ(Run("status movie mode"), err::kInvalidDeviceName);
}

TEST_F(InterpreterTest, OpenWithoutAliasIsKnownByItsFileName) {
  ASSERT_EQ(Run("open \"My Clip.mp4\""), err::kOk);
  // Without an alias the file name itself becomes the name, blanks included, so it has to be
  // quoted in later commands. It is compared without regard to case, like an alias.
  EXPECT_EQ(Reply("info \"my clip.mp4\" file"), "My Clip.mp4");
}

TEST_F(InterpreterTest, OpenChecksNamesTypesAndWindows) {
  struct Row {
    const char* command;
    Code code;
  };
  // `CDAudio` counts as a name already in use although nothing opened it. In the last two rows
  // `style child` lacks the `parent` it belongs to, and then clashes with `handle`.
  for (const Row& row :
       {Row{"open a.mp4 alias all", err::kCannotUseAll},
        Row{"open a.mp4 alias CDAudio", err::kDuplicateAlias},
        Row{"open a.mp4 alias \"\"", err::kMissingStringArgument},
        Row{"open \"\" alias movie", err::kFilenameRequired},
        Row{"open \"\"", err::kFilenameRequired},
        Row{"open a.mp4 type waveaudio alias movie", err::kDeviceNotInstalled},
        Row{"open a.mp4 type cdaudio alias movie", err::kDeviceNotInstalled},
        Row{"open a.mp4 alias movie style child", err::kMissingParameter},
        Row{"open a.mp4 alias movie handle 5 style child", err::kFlagsNotCompatible}}) {
    EXPECT_EQ(Run(row.command), row.code) << row.command;
  }
  // Each row was turned down before the device factory was called.
  EXPECT_TRUE(log_.opens.empty());
  EXPECT_EQ(Run("open a.mp4 type MPEGVideo alias movie"), err::kOk);
}

TEST_F(InterpreterTest, OpenPassesTheWindowAsked) {
  struct Row {
    const char* window;
    WindowSpec::Kind kind;
    std::uint64_t xid;
  };
  // Window numbers are taken as 32 bits: -2 arrives as 4294967294, which is 2^32 - 2, and is not
  // sign-extended into the 64-bit `xid`. The row without a window item gives `kOwn` with xid 0,
  // and `parent` alone is enough for a child window.
  for (const Row& row : {Row{"", WindowSpec::Kind::kOwn, 0},
                         Row{" parent 4194311 style child ", WindowSpec::Kind::kChild, 4194311},
                         Row{" parent 77", WindowSpec::Kind::kChild, 77},
                         Row{" parent -2", WindowSpec::Kind::kChild, 4294967294},
                         Row{" handle 4194311", WindowSpec::Kind::kHandle, 4194311}}) {
    // Empties the log so that `opens[0]` is this row's request. The close at the end of the loop
    // frees the alias for the next row.
    log_.opens.clear();
    ASSERT_EQ(Run(std::string("open a.mp4 type mpegvideo alias movie") + row.window), err::kOk)
        << row.window;
    ASSERT_EQ(log_.opens.size(), 1u);
    EXPECT_EQ(log_.opens[0].window.kind, row.kind) << row.window;
    EXPECT_EQ(log_.opens[0].window.xid, row.xid) << row.window;
    EXPECT_EQ(Run("close movie"), err::kOk);
  }
}

// The control wraps whatever name the user picked in quotes, without doubling quotes
// inside it. A name carrying quotes and keywords must fail to parse rather than add
// items: it never changes the alias or the window, and nothing is opened.
TEST_F(InterpreterTest, QuotesInFileNamesDoNotChangeTheCommand) {
  struct Row {
    const char* name;
    Code code;
  };
  // The name is pasted between quotes, so `a" wait alias "evil` becomes `open "a" wait alias
  // "evil" type mpegvideo alias movie`, which has two aliases and fails as duplicate flags. With
  // `a"` the command starts `open "a"" type`: the doubled quote stands for a quote inside the
  // name, so the string never closes. A quoted "1" is no integer, hence `kBadInteger` for the
  // `handle` row.
  for (const Row& row :
       {Row{"a\" alias evil handle 1 \"", err::kExtraCharacters},
        Row{"a\" alias evil", err::kExtraCharacters}, Row{"a\" handle \"1", err::kBadInteger},
        Row{"a\" wait alias \"evil", err::kDuplicateFlags},
        Row{"a\" type \"mpegvideo", err::kDuplicateFlags}, Row{"a\"", err::kNoClosingQuote},
        Row{"\"", err::kNoClosingQuote}, Row{"a\"b", err::kExtraCharacters}}) {
    const std::string command = std::string("open \"") + row.name + "\" type mpegvideo alias movie";
    EXPECT_EQ(Run(command), row.code) << command;
  }
  EXPECT_TRUE(log_.opens.empty());
  // The alias carried inside the names never came into being either.
  EXPECT_EQ(Run("status evil mode"), err::kInvalidDeviceName);
}

TEST_F(InterpreterTest, FileNamesWithBlanksAndQuotesReachTheDeviceVerbatim) {
  struct Row {
    const char* command;
    const char* path;
  };
  // In the first row the doubled quote is one literal quote, so the words after it belong to the
  // name: the path is `a" alias evil handle 1`, and neither an alias nor a handle is taken from
  // it. Leading and repeated blanks and UTF-8 bytes inside the quotes are kept as they are.
  for (const Row& row :
       {Row{"open \"a\"\" alias evil handle 1\" type mpegvideo alias movie",
            "a\" alias evil handle 1"},
        Row{"open \"  two  blanks .mp4\" type mpegvideo alias movie", "  two  blanks .mp4"},
        Row{"open \"\xE5\x8B\x95\xE7\x94\xBB \xC3\xA9t\xC3\xA9.mp4\" type mpegvideo alias movie",
            "\xE5\x8B\x95\xE7\x94\xBB \xC3\xA9t\xC3\xA9.mp4"}}) {
    log_.opens.clear();
    ASSERT_EQ(Run(row.command), err::kOk) << row.command;
    ASSERT_EQ(log_.opens.size(), 1u);
    EXPECT_EQ(log_.opens[0].path, row.path);
    EXPECT_EQ(log_.opens[0].window.kind, WindowSpec::Kind::kOwn);
    EXPECT_EQ(Reply("info movie file"), row.path);
    EXPECT_EQ(Run("close movie"), err::kOk);
  }
}

TEST_F(InterpreterTest, CloseAllClosesEveryDevice) {
  EXPECT_EQ(Run("close all"), err::kOk);  // nothing open
  ASSERT_EQ(Run("open a.mp4 alias one"), err::kOk);
  ASSERT_EQ(Run("open b.mp4 alias two"), err::kOk);
  EXPECT_EQ(Run("close ALL wait"), err::kOk);
  EXPECT_EQ(log_.alive, 0);
  EXPECT_EQ(Run("status one mode"), err::kInvalidDeviceName);
  // The name is free again after `close all`.
  EXPECT_EQ(Run("open a.mp4 alias one"), err::kOk);
}

TEST_F(InterpreterTest, SetAllVideoReachesEveryDevice) {
  EXPECT_EQ(Run("set all video off"), err::kOk);  // nothing open
  ASSERT_EQ(Run("open a.mp4 alias one"), err::kOk);
  ASSERT_EQ(Run("open b.mp4 alias two"), err::kOk);
  log_.calls.clear();
  EXPECT_EQ(Run("set all video on"), err::kOk);
  // The log writes a call as the file name, a colon and the verb's number, so the expected text is
  // built from `Verb::kSet` and keeps working if the enum is renumbered.
  const std::string set = std::to_string(static_cast<int>(Verb::kSet));
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"a.mp4:" + set, "b.mp4:" + set}));
}

TEST_F(InterpreterTest, SetAllVideoTriesEveryDeviceAndReportsAFailure) {
  log_.fail_file = err::kNoWindow;
  ASSERT_EQ(Run("open a.mp4 alias a"), err::kOk);
  // The failing device sits between two good ones, so a count of three calls shows that the loop
  // went on past the failure and still returned its code.
  ASSERT_EQ(Run("open fail.mp4 alias b"), err::kOk);
  ASSERT_EQ(Run("open c.mp4 alias c"), err::kOk);
  log_.calls.clear();
  EXPECT_EQ(Run("set all video off"), err::kNoWindow);
  EXPECT_EQ(log_.calls.size(), 3u);
}

TEST_F(InterpreterTest, TransportAndSetOnAllReachEveryDevice) {
  ASSERT_EQ(Run("open a.mp4 alias one"), err::kOk);
  ASSERT_EQ(Run("open b.mp4 alias two"), err::kOk);
  for (const auto& [command, verb] :
       {std::pair{"play all", Verb::kPlay}, std::pair{"pause all", Verb::kPause},
        std::pair{"resume all", Verb::kResume}, std::pair{"stop all wait", Verb::kStop},
        std::pair{"seek all to start", Verb::kSeek}, std::pair{"set all speed 500", Verb::kSet}}) {
    // Leaves just this command's calls to compare, each device exactly once.
    log_.calls.clear();
    EXPECT_EQ(Run(command), err::kOk) << command;
    const std::string number = std::to_string(static_cast<int>(verb));
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"a.mp4:" + number, "b.mp4:" + number}))
        << command;
  }
}

TEST_F(InterpreterTest, OtherCommandsOnAllGive279) {
  // A device is open, so the refusals below are about the name `all` and not about an empty table.
  ASSERT_EQ(Run("open a.mp4 alias movie"), err::kOk);
  log_.calls.clear();
  for (const char* command :
       {"status all mode", "setaudio all volume to 5", "where all source", "put all window",
        "window all state hide", "info all product", "step all", "record all", "save all",
        "delete all", "capability all can play"}) {
    EXPECT_EQ(Run(command), err::kCannotUseAll) << command;
  }
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(InterpreterTest, CdAudioWithoutADriveIsNotReady) {
  EXPECT_EQ(Run("set cdaudio door open"), err::kDeviceNotReady);
  EXPECT_EQ(Run("set CDAUDIO door closed wait"), err::kDeviceNotReady);
}

TEST_F(InterpreterTest, CdAudioDoesNothingButTheDoor) {
  // Even `set`, the verb that works the door, is refused when it carries another item.
  for (const char* command : {"play cdaudio", "status cdaudio mode", "set cdaudio video off",
                              "set cdaudio time format ms"}) {
    EXPECT_EQ(Run(command), err::kUnsupportedFunction) << command;
  }
}

// cdaudio needs no open, yet classic scripts open and close it around the door; an alias
// reaches the same drive until it is closed.
TEST_F(InterpreterTest, CdAudioOpensAsItIsOrUnderAnAlias) {
  struct Row {
    const char* command;
    Code code;
  };
  // The rows run in order on one interpreter and build on each other. `cd` is opened, refused a
  // second time, used, closed and then unknown. `kDeviceNotReady` shows that the alias reached the
  // drive's device, where an unknown name gives `kInvalidDeviceName`.
  for (const Row& row :
       {Row{"open cdaudio", err::kOk}, Row{"open CDAudio shareable wait", err::kOk},
        Row{"close cdaudio", err::kOk}, Row{"open cdaudio alias cd", err::kOk},
        Row{"open cdaudio alias cd", err::kDuplicateAlias},
        Row{"set cd door open", err::kDeviceNotReady},  // no drive here
        Row{"play cd", err::kUnsupportedFunction}, Row{"close cd", err::kOk},
        Row{"set cd door open", err::kInvalidDeviceName},
        Row{"open cdaudio alias all", err::kCannotUseAll}}) {
    EXPECT_EQ(Run(row.command), row.code) << row.command;
  }
  EXPECT_TRUE(log_.opens.empty());  // no mpegvideo device was asked for
}

TEST_F(InterpreterTest, TheDoorIsNoMpegvideoItem) {
  ASSERT_EQ(Run("open a.mp4 alias movie"), err::kOk);
  // The cdaudio device here would answer `kDeviceNotReady`, so `kOk` shows that the device name
  // decides where a command goes, not the word `door`.
  EXPECT_EQ(Run("set movie door open"), err::kOk);  // the fake device takes anything
}

TEST(CdAudioDevice, RefusesPathsThatAreNoDrive) {
  // A writable array, because `mkstemp` replaces the X's in place with the name it made.
  char path[] = "cdaudio-test-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The path is what the test needs. It names an existing regular file, so the device is tried
  // with one path that is missing and one that exists but is no drive.
  close(fd);
  CdAudioDevice device({"does-not-exist", path});
  const ParseResult parsed = Parse("set cdaudio door open");
  std::string reply;
  EXPECT_EQ(device.Execute(parsed.command, reply), err::kDeviceNotReady);
  std::remove(path);
}

TEST_F(InterpreterTest, DeviceFailuresBecomeCodes) {
  ASSERT_EQ(Run("open a.mp4 alias movie"), err::kOk);
  log_.throw_on_execute = true;
  EXPECT_EQ(Run("play movie"), err::kInternal);
  // The same alias works again afterwards, so a failure inside the device neither closes it nor
  // leaves its turn taken.
  log_.throw_on_execute = false;
  EXPECT_EQ(Run("play movie"), err::kOk);
}

TEST(Interpreter, FactoryWithoutDeviceIsAnInternalError) {
  // The factory reports success but leaves the pointer null. The interpreter has to check the
  // pointer as well as the code, and must not keep the alias.
  Interpreter interpreter([](const OpenRequest&, std::unique_ptr<Device>&) { return err::kOk; },
                          std::make_unique<CdAudioDevice>(std::vector<std::string>{}));
  std::string reply;
  EXPECT_EQ(interpreter.Run("open a.mp4 alias movie", reply), err::kDriverInternal);
  EXPECT_EQ(interpreter.Run("status movie mode", reply), err::kInvalidDeviceName);
}

// Reply rules of Send(): a reply that fits is written; every failure, an overflow
// included, writes the empty text, so a reused area never answers with an old reply.
class ReplyRules : public InterpreterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run("open 0123456789.mp4 alias movie"), err::kOk);  // 14-byte reply
  }
  std::array<char, 32> area_{};
  // Marks the whole area, so the tests can tell which bytes Send() wrote.
  void Fill() { area_.fill('#'); }
  bool Untouched() const {
    for (char c : area_) {
      if (c != '#') return false;
    }
    return true;
  }
  // The empty text and nothing after it.
  bool EmptyText() const { return area_[0] == '\0' && area_[1] == '#'; }
};

TEST_F(ReplyRules, ReplyThatFitsIsNulEnded) {
  Fill();
  // The reply has 14 bytes, so 15 is the smallest capacity that holds it with its NUL. `area_[15]`
  // is the first byte past that capacity and must keep its mark.
  EXPECT_EQ(interpreter_.Send("info movie file", area_.data(), 15), err::kOk);
  EXPECT_STREQ(area_.data(), "0123456789.mp4");
  EXPECT_EQ(area_[15], '#');
}

TEST_F(ReplyRules, ReplyOneByteShortIsAnOverflowAndWritesTheEmptyText) {
  Fill();
  // The 14 characters alone would fit, but not the NUL after them. The reply is not cut short:
  // nothing but the empty text is written, which needs a single byte and so also works with a
  // capacity of 1.
  EXPECT_EQ(interpreter_.Send("info movie file", area_.data(), 14), err::kParamOverflow);
  EXPECT_TRUE(EmptyText());
  Fill();
  EXPECT_EQ(interpreter_.Send("info movie file", area_.data(), 1), err::kParamOverflow);
  EXPECT_TRUE(EmptyText());
}

TEST_F(ReplyRules, CapacityZeroWantsNoReply) {
  Fill();
  // A capacity of zero is no overflow: the command runs and its reply is dropped. A null area
  // means the same whatever capacity comes with it.
  EXPECT_EQ(interpreter_.Send("info movie file", area_.data(), 0), err::kOk);
  EXPECT_TRUE(Untouched());
  EXPECT_EQ(interpreter_.Send("info movie file", nullptr, 0), err::kOk);
  EXPECT_EQ(interpreter_.Send("info movie file", nullptr, 128), err::kOk);
}

TEST_F(ReplyRules, FailedCommandWritesTheEmptyText) {
  ASSERT_EQ(Run("open fail.mp4 alias broken"), err::kOk);
  log_.fail_file = err::kUnsupportedFunction;
  // Each failure follows a reply in the same area, as in a caller that reuses its buffer:
  // a parse error, a name that is not open, a device's refusal, an empty command.
  for (const char* command :
       {"info movie", "info nothing file", "bogus", "", "status broken mode"}) {
    Fill();
    // Puts a real reply into the area first, so one left behind by the failing command would show.
    ASSERT_EQ(interpreter_.Send("info movie file", area_.data(), 32), err::kOk);
    EXPECT_NE(interpreter_.Send(command, area_.data(), 32), err::kOk) << command;
    EXPECT_STREQ(area_.data(), "") << command;
  }
  Fill();
  // A null command is a failure with a code of its own and follows the same rule.
  EXPECT_EQ(interpreter_.Send(nullptr, area_.data(), 32), err::kMissingCommandString);
  EXPECT_TRUE(EmptyText());
  // Without an area nothing is written, failure or not.
  Fill();
  EXPECT_EQ(interpreter_.Send("bogus", area_.data(), 0), err::kUnrecognizedCommand);
  EXPECT_TRUE(Untouched());
  EXPECT_EQ(interpreter_.Send("bogus", nullptr, 32), err::kUnrecognizedCommand);
}

TEST_F(ReplyRules, CommandWithoutReplyWritesTheEmptyText) {
  Fill();
  EXPECT_EQ(interpreter_.Send("play movie", area_.data(), 32), err::kOk);
  EXPECT_EQ(area_[0], '\0');
  EXPECT_EQ(area_[1], '#');
}

// A device that notices being entered by two threads at once.
class OverlapDevice final : public Device {
 public:
  explicit OverlapDevice(std::atomic<bool>& overlapped) : overlapped_(overlapped) {}
  Code Execute(const Command&, std::string& reply) override {
    // `fetch_add` returns the count before the addition: 0 for a thread that is alone, 1 or more
    // when another is still inside. The counter belongs to one device while the flag is shared, so
    // different devices running in parallel are not reported.
    if (inside_.fetch_add(1) != 0) overlapped_ = true;
    // Stretches the time spent inside, so that two unserialised calls would very likely meet.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    inside_.fetch_sub(1);
    reply = "ok";
    return err::kOk;
  }

 private:
  std::atomic<int> inside_{0};
  std::atomic<bool>& overlapped_;
};

TEST(InterpreterLock, CallsToOneDeviceAreSerialised) {
  std::atomic<bool> overlapped{false};
  Interpreter interpreter(
      [&](const OpenRequest&, std::unique_ptr<Device>& device) {
        device = std::make_unique<OverlapDevice>(overlapped);
        return err::kOk;
      },
      std::make_unique<CdAudioDevice>(std::vector<std::string>{}));
  ASSERT_EQ(interpreter.Send("open f alias shared", nullptr, 0), err::kOk);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Eight threads make 25 rounds each. A thread opens and closes an alias of its own, while
  // `shared` and `m0` draw calls from several threads to one device.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const std::string alias = "m" + std::to_string(t);
      std::array<char, 16> area{};
      for (int i = 0; i < 25; ++i) {
        if (interpreter.Send(("open f alias " + alias).c_str(), nullptr, 0) != 0) ++failures;
        if (interpreter.Send(("status " + alias + " mode").c_str(), area.data(), 16) != 0 ||
            std::strcmp(area.data(), "ok") != 0) {
          ++failures;
        }
        if (interpreter.Send("status shared mode", area.data(), 16) != 0) ++failures;
        // `m0` comes and goes with the first thread's rounds, so both success and
        // `kInvalidDeviceName` are right here; higher codes count as failures.
        if (interpreter.Send("play m0", nullptr, 0) > err::kInvalidDeviceName) ++failures;
        if (interpreter.Send(("close " + alias).c_str(), nullptr, 0) != 0) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(overlapped);
}

// Scripted devices for the interpreter's concurrency: "play" plays until "stop" or close,
// "play ... wait" waits for that; "seek" blocks in the device until the test opens the
// gate, and an open of "slow.mp4" blocks in the factory the same way.
struct Gate {
  // Both flags stay set once set, so the order of arrival does not matter: Pass() after Open()
  // returns at once, and AwaitArrival() after Pass() does too. One condition variable serves both
  // kinds of waiter, hence `notify_all`.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool arrived = false;  // someone came to the gate
  void Open() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    changed.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex);
    // Arrival is announced before blocking, so a test returning from AwaitArrival() knows that a
    // thread has reached the gate and stays there until Open().
    arrived = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
  }
  void AwaitArrival() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return arrived; });
  }
};

class PlayingDevice final : public Device {
 public:
  explicit PlayingDevice(Gate& gate) : gate_(gate) {}
  Code Execute(const Command& command, std::string& reply) override {
    // Passed before `mutex_` is taken. A seek held at the gate while owning the mutex would also
    // block Closing() and WaitFor().
    if (command.verb == Verb::kSeek) gate_.Pass();
    std::lock_guard lock(mutex_);
    if (command.verb == Verb::kPlay) ++plays_;
    if (command.verb == Verb::kPlay || command.verb == Verb::kStop) {
      playing_ = command.verb == Verb::kPlay;
      changed_.notify_all();
    }
    // Any verb answers with the state, so `play` itself replies "playing".
    reply = playing_ ? "playing" : "stopped";
    return err::kOk;
  }
  // Notes which play is meant and returns a function that does the waiting, so the caller can run
  // it after giving up the device's turn. The function uses `this`, so the device must outlive it.
  std::function<Code()> WaitFor(const Command& command) override {
    if (command.verb != Verb::kPlay) return {};
    std::lock_guard lock(mutex_);
    const int play = plays_;
    return [this, play] {
      std::unique_lock wait_lock(mutex_);
      // Ends on close, on stop, or when a later play takes over: a wait made at count 1 ends when
      // `plays_` becomes 2. The predicate is tested before sleeping, so a stop that came before
      // the wait began is not missed.
      changed_.wait(wait_lock, [&] { return closing_ || !playing_ || plays_ != play; });
      return err::kOk;
    };
  }
  // Wakes the waiters so that they let go of the device.
  void Closing() override {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
  }

 private:
  Gate& gate_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool playing_ = false, closing_ = false;
  int plays_ = 0;
};

class Concurrency : public ::testing::Test {
 protected:
  // The longest a test waits for a result that should come; after that the ASSERT fails instead of
  // waiting forever.
  static constexpr auto kBound = std::chrono::seconds(20);
  Concurrency()
      : interpreter_(
            [this](const OpenRequest& request, std::unique_ptr<Device>& device) {
              if (request.path == "slow.mp4") slow_open_.Pass();
              device = std::make_unique<PlayingDevice>(device_gate_);
              return err::kOk;
            },
            std::make_unique<CdAudioDevice>(std::vector<std::string>{})) {}
  // A failed ASSERT may leave threads held at a gate, so both gates open before the joins. The
  // joins come before the members are destroyed, since the threads use `interpreter_`.
  ~Concurrency() override {
    slow_open_.Open();
    device_gate_.Open();
    for (std::thread& thread : threads_) thread.join();
  }
  // Sends `command` on a thread of its own; the future gives its code.
  std::future<Code> SendAside(const std::string& command) {
    // The thread keeps its own copies of the command and of the pointer to the promise. Unlike the
    // future of `std::async`, this one does not block when destroyed, so a test that leaves early
    // still gets to the destructor that opens the gates.
    auto done = std::make_shared<std::promise<Code>>();
    std::future<Code> result = done->get_future();
    threads_.emplace_back([this, command, done] {
      std::string reply;
      done->set_value(interpreter_.Run(command, reply));
    });
    return result;
  }
  std::string Reply(const std::string& command) {
    std::string reply;
    EXPECT_EQ(interpreter_.Run(command, reply), err::kOk) << command;
    return reply;
  }

  // The gates come before `interpreter_`, because its factory and devices refer to them until it
  // is destroyed.
  Gate slow_open_, device_gate_;
  Interpreter interpreter_;
  std::vector<std::thread> threads_;
};

TEST_F(Concurrency, ADeviceBusyInACommandHoldsUpNoOtherDevice) {
  std::string ignored;
  ASSERT_EQ(interpreter_.Run("open a.mp4 alias a", ignored), err::kOk);
  ASSERT_EQ(interpreter_.Run("open b.mp4 alias b", ignored), err::kOk);
  std::future<Code> seek = SendAside("seek a to 5");
  device_gate_.AwaitArrival();  // held inside device a
  EXPECT_EQ(Reply("play b"), "playing");
  EXPECT_EQ(Reply("status b mode"), "playing");
  // A wait of zero seconds just looks: the seek is still pending, so both answers from `b` came
  // while `a` was held.
  EXPECT_EQ(seek.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  device_gate_.Open();
  ASSERT_EQ(seek.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(seek.get(), err::kOk);
}

TEST_F(Concurrency, AnOpenInProgressHoldsUpOnlyItsOwnAlias) {
  std::future<Code> open = SendAside("open slow.mp4 alias slow");
  slow_open_.AwaitArrival();
  // The alias is taken at once: a second open of it is refused, commands naming it wait.
  std::string ignored;
  EXPECT_EQ(interpreter_.Run("open other.mp4 alias slow", ignored), err::kDuplicateAlias);
  // Sent from another thread, because it blocks until the open has finished.
  std::future<Code> status = SendAside("status slow mode");
  EXPECT_EQ(interpreter_.Run("open b.mp4 alias b", ignored), err::kOk);
  EXPECT_EQ(Reply("play b"), "playing");
  // Catches a status that ended too early; one whose thread has not started yet looks the same as
  // one that waits.
  EXPECT_EQ(status.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  slow_open_.Open();
  ASSERT_EQ(open.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(open.get(), err::kOk);
  ASSERT_EQ(status.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(status.get(), err::kOk);
}

TEST_F(Concurrency, PlayWaitHoldsNothingAndEndsWithStopOrClose) {
  std::string ignored;
  ASSERT_EQ(interpreter_.Run("open a.mp4 alias a", ignored), err::kOk);
  std::future<Code> wait = SendAside("play a wait");
  // While it waits, other commands to the same device run.
  std::string mode;
  // Nothing signals that the other thread's play has begun, so the state is polled, up to 20000
  // times. Each poll also shows that the waiting play leaves the device free for commands.
  for (int i = 0; i < 20000 && mode != "playing"; ++i) {
    mode = Reply("status a mode");
    std::this_thread::yield();
  }
  ASSERT_EQ(mode, "playing");
  EXPECT_EQ(wait.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_EQ(interpreter_.Run("stop a", ignored), err::kOk);
  ASSERT_EQ(wait.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(wait.get(), err::kOk);

  // Close ends a wait too, and frees the alias at once.
  std::future<Code> second = SendAside("play a wait");
  // `mode` still holds "playing" from the first part and has to be cleared, or the loop would end
  // before the second play began.
  for (mode.clear(); mode != "playing"; std::this_thread::yield()) mode = Reply("status a mode");
  EXPECT_EQ(interpreter_.Run("close a", ignored), err::kOk);
  EXPECT_EQ(interpreter_.Run("status a mode", ignored), err::kInvalidDeviceName);
  // The name can be opened again although the old device's waiter may not have returned yet; that
  // device has to live until it does.
  EXPECT_EQ(interpreter_.Run("open a.mp4 alias a", ignored), err::kOk);
  ASSERT_EQ(second.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(second.get(), err::kOk);
}

TEST_F(Concurrency, CloseFreesTheAliasWhileTheDeviceIsStillBusy) {
  std::string ignored;
  ASSERT_EQ(interpreter_.Run("open a.mp4 alias a", ignored), err::kOk);
  std::future<Code> seek = SendAside("seek a to 5");
  device_gate_.AwaitArrival();  // the seek holds the device's turn
  std::future<Code> status = SendAside("status a mode");
  EXPECT_EQ(interpreter_.Run("close a", ignored), err::kOk);
  EXPECT_EQ(interpreter_.Run("open a.mp4 alias a", ignored), err::kOk);
  // This is the new device behind the same name; the old one is still held in its seek.
  EXPECT_EQ(Reply("play a"), "playing");
  device_gate_.Open();
  ASSERT_EQ(seek.wait_for(kBound), std::future_status::ready);
  // The seek that was running when its alias was closed still finishes normally.
  EXPECT_EQ(seek.get(), err::kOk);
  // The code is not compared, because it depends on timing: the status may look the name up before
  // the close, between close and reopen, or after it. What matters is that it ends.
  ASSERT_EQ(status.wait_for(kBound), std::future_status::ready);
}

}  // namespace
}  // namespace cinelark::mci
