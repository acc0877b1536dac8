// Replays the fuzz target's seed corpus (and any inputs saved next to it by longer fuzz
// runs) through the same checks, so every build's test run exercises them, with the
// sanitizers in the sanitizer build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command_checks.h"

namespace {

TEST(FuzzSeeds, EverySeedKeepsTheServiceRules) {
  namespace fs = std::filesystem;
  const fs::path dir = CINELARK_FUZZ_SEEDS;
  ASSERT_TRUE(fs::is_directory(dir)) << dir << " was not generated";
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string data(static_cast<std::size_t>(entry.file_size()), '\0');
    std::ifstream(entry.path(), std::ios::binary)
        .read(data.data(), static_cast<std::streamsize>(data.size()));
    SCOPED_TRACE(entry.path().filename().string());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
