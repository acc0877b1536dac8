// Shared pieces of the mpegvideo device tests: where the generated media is and a
// short way to open a device on it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "mpegvideo_device.h"

namespace cinelark::mci::test {

inline std::string Media(const std::string& name) {
  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  return std::string(dir && *dir ? dir : CINELARK_TEST_MEDIA_DIR) + "/" + name;
}

// 5 s at 25 fps: the clips' frame count and the length in milliseconds.
inline constexpr std::int64_t kClipFrames = 125;
inline constexpr std::int64_t kClipMs = 5000;

// A file name as a test name: letters and digits kept, the rest as '_'.
inline std::string TestName(const std::string& file) {
  std::string name;
  for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

inline std::unique_ptr<MpegVideoDevice> OpenOrFail(const std::string& name,
                                                   WindowSpec window = {}) {
  std::unique_ptr<MpegVideoDevice> device;
  const Code code = MpegVideoDevice::Open(Media(name), window, device);
  EXPECT_EQ(code, err::kOk) << name;
  return device;
}

}  // namespace cinelark::mci::test
