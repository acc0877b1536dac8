// A fixture that gives each test its own class registry: XDG_DATA_HOME and
// XDG_DATA_DIRS point into a fresh temporary folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace cinelark::com::testing {

class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  ~SavedEnv() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class TempRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cinelark-com-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    user_ = root_ / "user";
    system_ = root_ / "system";
    setenv("XDG_DATA_HOME", user_.c_str(), 1);
    setenv("XDG_DATA_DIRS", system_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path UserDir() const { return user_ / "cinelark/registry"; }
  std::filesystem::path SystemDir() const { return system_ / "cinelark/registry"; }

  // Writes an entry file by hand (for malformed and system-wide entries).
  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  std::filesystem::path root_, user_, system_;

 private:
  SavedEnv home_{"XDG_DATA_HOME"};
  SavedEnv dirs_{"XDG_DATA_DIRS"};
};

}  // namespace cinelark::com::testing
