// The command channel against the scripted service: the reply area and what stays in it,
// the number and text decoders, messages, and binding failures.
#include "cinelark/command_channel.h"

#include <gtest/gtest.h>

#include <limits>

#include "cinelark/runtime_error.h"
#include "scripted_service.h"
#include "service_binding.h"

namespace cinelark {
namespace {

using testing::A;
using testing::Scripted;
using testing::U;

// Returns 0 when nothing was thrown, so a test expecting an error number also fails if the call
// succeeds. Exceptions of other types pass through.
int RuntimeErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.Code();
  }
  return 0;
}

// The scripted service is shared by the whole process, so its script and its records are reset
// before each test. The channel is a member of the fixture, which is built anew for each test, so
// every test starts with a fresh reply area.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { Scripted::Reset(); }
  CommandChannel channel_{ServiceBinding::Default()};
};

TEST_F(ChannelTest, FreshAreaIsAllNulAndDecodesAsEmpty) {
  // The service reports success but writes nothing, which exposes the area's initial content.
  // Reply shows the whole area, ReplyText the part before the first NUL, and ReplyNumber the
  // number at its start.
  Scripted::On("status movie mode", 0, "", kScriptedNothing);
  EXPECT_EQ(channel_.QueryReply(u"status movie mode"), 0);
  EXPECT_EQ(channel_.Reply(), std::u16string(kReplyLength, u'\0'));
  EXPECT_EQ(channel_.ReplyText(), u"");
  EXPECT_EQ(channel_.ReplyNumber(), 0);
}

TEST_F(ChannelTest, ShortReplyOverLongerOneKeepsTheOldTail) {
  Scripted::Reply("status movie mode", "playing");
  Scripted::Reply("status movie volume", "1000");
  channel_.QueryReply(u"status movie mode");
  channel_.QueryReply(u"status movie volume");
  std::u16string expected(kReplyLength, u'\0');
  // "1000" and its NUL cover the first five characters of "playing", so only "ng" is left behind
  // them. The text and number decoders stop at the NUL and do not see that tail.
  expected.replace(0, 7, u"1000\0ng", 7);
  EXPECT_EQ(channel_.Reply(), expected);
  EXPECT_EQ(channel_.ReplyNumber(), 1000);
  EXPECT_EQ(channel_.ReplyText(), u"1000");
}

TEST_F(ChannelTest, ReplyOf127CharactersIsKeptWhole) {
  // With its closing NUL this reply exactly fills the capacity of 128, so it is the longest that
  // can arrive whole.
  const std::string reply(127, 'r');
  Scripted::Reply("info movie product", reply);
  channel_.QueryReply(u"info movie product");
  EXPECT_EQ(A(channel_.ReplyText()), reply);
}

TEST_F(ChannelTest, AreaWithoutNulFailsTextButNotNumber) {
  // The filled area holds no NUL. ReplyText has nowhere to cut and fails with error 5, while
  // ReplyNumber can do without one and still reads 500.
  Scripted::On("status movie volume", 0, "500", kScriptedFill);
  EXPECT_EQ(channel_.QueryReply(u"status movie volume"), 0);
  EXPECT_EQ(channel_.Reply().find(u'\0'), std::u16string::npos);
  EXPECT_EQ(RuntimeErrorOf([&] { channel_.ReplyText(); }), 5);
  EXPECT_EQ(channel_.ReplyNumber(), 500);
}

TEST_F(ChannelTest, FailedQueryReturnsCodeAndKeepsEarlierReply) {
  Scripted::Reply("status movie speed", "1000");
  Scripted::On("status movie mode", 263, "", kScriptedNothing);
  channel_.QueryReply(u"status movie speed");
  // The service's code comes back as a return value and not as an exception. Since nothing was
  // written, the number read next is still the earlier reply, so callers must check the code
  // first.
  EXPECT_EQ(channel_.QueryReply(u"status movie mode"), 263);
  EXPECT_EQ(channel_.ReplyNumber(), 1000);
}

TEST_F(ChannelTest, SendPassesNoAreaAndQueryPassesCapacity128) {
  Scripted::On("play movie", 277);
  EXPECT_EQ(channel_.SendCommand(u"play movie"), 277);
  channel_.QueryReply(u"status movie mode");
  EXPECT_EQ(Scripted::Commands(), (std::vector<std::string>{"play movie", "status movie mode"}));
  // A plain send announces capacity 0, so the service has no room to reply into; a query announces
  // 128.
  EXPECT_EQ(Scripted::Capacities(), (std::vector<unsigned>{0, 128}));
}

TEST_F(ChannelTest, NonAsciiTextGoesOutAsUtf8AndComesBack) {
  Scripted::Reply("info movie product", "Caf\xC3\xA9 \xE2\x82\xAC");
  channel_.SendCommand(u"open \"/m/\u00e9t\u00e9 \u20ac.mp4\" type mpegvideo alias movie");
  channel_.QueryReply(u"info movie product");
  EXPECT_EQ(Scripted::Commands()[0],
            "open \"/m/\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.mp4\" type mpegvideo alias movie");
  EXPECT_EQ(channel_.ReplyText(), u"Caf\u00e9 \u20ac");
  // The reply's 9 bytes decode to 6 characters, yet the area keeps its fixed length in characters.
  EXPECT_EQ(channel_.Reply().size(), kReplyLength);
}

// What the service leaves unwritten is the old reply's bytes as the area held them, also
// after a reply that is not ASCII and after a stray byte the decoder replaced.
TEST_F(ChannelTest, AreaKeepsItsTailAcrossAsciiAndOtherReplies) {
  Scripted::Reply("info movie product", "Caf\xC3\xA9 \xE2\x82\xAC");  // 9 bytes
  Scripted::Reply("status movie volume", "1000");
  Scripted::Reply("status movie mode", "stopped");
  Scripted::On("status movie speed", 263, "", kScriptedNothing);
  // The area begins with `start`; where multi-byte characters came back as fewer
  // characters the whole area is blank-padded to its length (`blanks` at the end).
  const auto area = [](std::u16string_view start, std::size_t blanks = 0) {
    // Only the NULs at the far end give way to blanks, so the total stays kReplyLength whatever
    // the padding.
    std::u16string expected(kReplyLength - blanks, u'\0');
    expected.replace(0, start.size(), start);
    return expected + std::u16string(blanks, u' ');
  };
  channel_.QueryReply(u"info movie product");
  channel_.QueryReply(u"status movie volume");
  // "1000" and its NUL overwrite bytes 0 to 4, which held "Caf" and the accented letter. The blank
  // and the euro sign's three bytes remain. Three bytes became one character, hence two blanks of
  // padding.
  EXPECT_EQ(channel_.Reply(), area(std::u16string_view(u"1000\0 \u20ac", 7), 2));
  // "stopped" and its NUL leave the euro sign's last byte alone: U+FFFD.
  channel_.QueryReply(u"status movie mode");
  // Bytes 0 to 7 are overwritten and byte 8 remains. One stray byte becomes one character, so no
  // padding is needed this time.
  EXPECT_EQ(channel_.Reply(), area(std::u16string_view(u"stopped\0\ufffd", 9)));
  // The area handed over again is the reply in bytes, U+FFFD as three: its cut end comes
  // back blank-padded.
  EXPECT_EQ(channel_.QueryReply(u"status movie speed"), 263);
  EXPECT_EQ(channel_.Reply(), area(std::u16string_view(u"stopped\0\ufffd", 9), 2));
  // ASCII again from the start: the next short reply keeps an ASCII tail.
  Scripted::Reply("info movie file", "abcdefghijklmnopqrst");
  Scripted::Reply("status movie length", "1000");
  channel_.QueryReply(u"info movie file");
  channel_.QueryReply(u"status movie length");
  // The 20 letters replaced the stray character, and "1000" with its NUL then covers a to e,
  // leaving f to t. With no multi-byte character left, the end of the area is NULs again.
  EXPECT_EQ(channel_.Reply(), area(std::u16string_view(u"1000\0fghijklmnopqrst", 20)));
}

TEST_F(ChannelTest, CommandHoldingNulIsNotSent) {
  // The explicit length carries the text past its NUL; a bare literal would end there and the test
  // would miss its point. A service reading a C string would see only the beginning of the
  // command, so both ways of sending refuse it with 304 before the service is called.
  const std::u16string command(u"open \"a.mp4\0\" alias other\" type mpegvideo alias movie", 52);
  EXPECT_EQ(channel_.SendCommand(command), 304);
  EXPECT_EQ(channel_.QueryReply(command), 304);
  EXPECT_TRUE(Scripted::Commands().empty());
}

TEST_F(ChannelTest, MessageForCodeIsCutAtItsNul) {
  ScriptedSetMessage(263, "The device is not open.", kScriptedWrite);
  // A message has its own area with capacity 255, apart from the 128 of a reply, and the code is
  // handed to the service unchanged.
  EXPECT_EQ(channel_.MessageFor(263), u"The device is not open.");
  ASSERT_EQ(ScriptedMessageCount(), 1u);
  EXPECT_EQ(ScriptedMessageCode(0), 263);
  EXPECT_EQ(ScriptedMessageCapacity(0), 255u);
}

TEST_F(ChannelTest, MessageAreaLeftUnwrittenFailsWithError5) {
  // Unlike the fresh reply area, a message area the service leaves unwritten does not read as
  // empty text but fails as text without a NUL.
  ScriptedSetMessage(263, "", kScriptedNothing);
  EXPECT_EQ(RuntimeErrorOf([&] { channel_.MessageFor(263); }), 5);
}

TEST(TrimAtNullTest, CutsAtFirstNulOrFails) {
  EXPECT_EQ(TrimAtNull(std::u16string(u"abc\0def\0", 8)), u"abc");
  // A NUL in first place is a valid empty text. An empty input has no NUL at all and therefore
  // fails.
  EXPECT_EQ(TrimAtNull(std::u16string(u"\0abc", 4)), u"");
  EXPECT_EQ(RuntimeErrorOf([] { TrimAtNull(u"no nul here"); }), 5);
  EXPECT_EQ(RuntimeErrorOf([] { TrimAtNull(u""); }), 5);
}

struct NumberCase {
  const char* text;
  std::int32_t value;
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsAndRoundsToEven) {
  std::u16string text = U(GetParam().text);
  text.push_back(u'\0');
  // Blanks are skipped between digits, so a decoder that read past the NUL would join these digits
  // on and turn 250 into 25099.
  text += u"99";  // what stands behind the NUL is never read
  EXPECT_EQ(LeadingNumber(text), GetParam().value) << GetParam().text;
}

// Blanks, tabs and newlines are skipped even inside a number, so "0 0 352 288" reads as 00352288.
// Reading stops at the first character that cannot continue the number: "1.2.3" is 1.2, which
// rounds to 1. An exponent without digits is dropped, so "3e+" is 3. Ties go to the even number:
// "25e-1" is 2.5 and gives 2.
INSTANTIATE_TEST_SUITE_P(
    Replies, LeadingNumberTest,
    ::testing::Values(NumberCase{" 250", 250}, NumberCase{"12.5", 12}, NumberCase{"13.5", 14},
                      NumberCase{"7 5", 75}, NumberCase{"letters", 0}, NumberCase{"", 0},
                      NumberCase{"-2.5", -2}, NumberCase{"0.5", 0}, NumberCase{"1.5", 2},
                      NumberCase{"+7", 7}, NumberCase{"\t\n42", 42}, NumberCase{"- 3", -3},
                      NumberCase{"1.2.3", 1}, NumberCase{"12abc", 12}, NumberCase{".75", 1},
                      NumberCase{"1.5E3", 1500}, NumberCase{"25e-1", 2}, NumberCase{"2E+2", 200},
                      NumberCase{"3e", 3}, NumberCase{"3e+", 3}, NumberCase{"E5", 0},
                      NumberCase{"1e-400", 0}, NumberCase{"0 0 352 288", 352288},
                      NumberCase{"29970", 29970}, NumberCase{"2147483647", 2147483647},
                      NumberCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      NumberCase{"-2147483648.5", std::numeric_limits<std::int32_t>::min()},
                      NumberCase{"2147483646.5", 2147483646}));

class NumberOverflowTest : public ::testing::TestWithParam<const char*> {};

// The limits apply after rounding: 2147483647.5 goes to 2147483648 and -2147483648.6 to
// -2147483649, both just outside. A value too large even for a double, 1e400, gives the same
// error, whereas the tiny 1e-400 above is simply 0.
TEST_P(NumberOverflowTest, FailsWithError6) {
  EXPECT_EQ(RuntimeErrorOf([] { LeadingNumber(U(GetParam())); }), 6) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Replies, NumberOverflowTest,
                         ::testing::Values("2147483648", "2147483647.5", "-2147483649",
                                           "-2147483648.6", "99999999999999999999", "1e400",
                                           "3E10"));

TEST(ServiceBindingTest, MissingLibraryFailsWithError48EveryTime) {
  // Constructing the binding does not fail; the error appears when an entry is asked for. Asking
  // again fails in the same way, so the first failure does not leave a null entry for later
  // callers.
  ServiceBinding binding("libcinelark-no-such-service.so.1");
  EXPECT_EQ(RuntimeErrorOf([&] { binding.SendStringEntry(); }), 48);
  EXPECT_EQ(RuntimeErrorOf([&] { binding.GetErrorStringEntry(); }), 48);
  // A channel can be built on such a binding as well, and reports the error only once a command is
  // sent.
  CommandChannel channel(binding);
  EXPECT_EQ(RuntimeErrorOf([&] { channel.SendCommand(u"close movie"); }), 48);
}

TEST(ServiceBindingTest, MissingEntryPointFailsWithError453) {
  ServiceBinding binding(CINELARK_BINARY_DIR "/lib/scripted-noentry/libcinelark-mci.so.1");
  // Each entry is looked up separately. The library loads and offers this one, so only callers
  // that need the other entry fail, here MessageFor.
  EXPECT_NE(binding.SendStringEntry(), nullptr);
  EXPECT_EQ(RuntimeErrorOf([&] { binding.GetErrorStringEntry(); }), 453);
  CommandChannel channel(binding);
  EXPECT_EQ(RuntimeErrorOf([&] { channel.MessageFor(263); }), 453);
}

}  // namespace
}  // namespace cinelark
