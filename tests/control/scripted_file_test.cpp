// The scripted service driven from outside the process: rules read from the file named
// by CINELARK_SCRIPTED_SCRIPT, commands appended to CINELARK_SCRIPTED_LOG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cinelark/command_channel.h"
#include "cinelark/runtime_error.h"
#include "service_binding.h"

namespace cinelark {
namespace {

std::vector<std::string> LoggedCommands() {
  std::ifstream in(std::getenv("CINELARK_SCRIPTED_LOG"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScriptedFromFile, PlaysBackTheFileAndLogsEveryCommand) {
  ASSERT_NE(std::getenv("CINELARK_SCRIPTED_LOG"), nullptr);
  std::ofstream(std::getenv("CINELARK_SCRIPTED_LOG"), std::ios::trunc).close();
  CommandChannel channel(ServiceBinding::Default());
  EXPECT_EQ(channel.SendCommand(u"play movie"), 263);  // once, then the default code
  EXPECT_EQ(channel.SendCommand(u"play movie"), 0);
  EXPECT_EQ(channel.QueryReply(u"status movie mode"), 0);
  EXPECT_EQ(channel.ReplyText(), u"playing");
  EXPECT_EQ(channel.QueryReply(u"status movie mode"), 0);
  EXPECT_EQ(channel.ReplyText(), u"playing");
  channel.QueryReply(u"info movie product");
  EXPECT_THROW(channel.ReplyText(), RuntimeError);  // filled without a NUL
  EXPECT_EQ(LoggedCommands(),
            (std::vector<std::string>{"play movie", "play movie", "status movie mode",
                                      "status movie mode", "info movie product"}));
}

}  // namespace
}  // namespace cinelark
