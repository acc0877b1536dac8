// The bad-media corpus: files that the service must refuse (or play) without crashing,
// hanging or losing its ability to open the next good file. Each case is made from the
// generated test media when the suite starts, in a private temporary folder.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cinelark::reliability {

// What an open of the case must give.
enum class Expect {
  kInvalid,   // 296: exists and is readable, but cannot be played
  kNotFound,  // 275: missing or unreadable
  kFails,     // some error code; which one is the device's choice
  kOpens,     // 0: real media whatever its name
  kEither,    // 0 or an error code: damaged media that may still play in part
};

struct BadMediaCase {
  std::string name;  // also the test's name
  Expect expect;
  std::function<void(const std::filesystem::path& file)> make;
  std::string extension = ".mp4";
  bool meaningless_as_root = false;  // root reads files whatever their mode bits say
};

std::vector<BadMediaCase> BadMediaCases();

// Test output names a case by its name.
inline void PrintTo(const BadMediaCase& c, std::ostream* os) { *os << c.name; }

}  // namespace cinelark::reliability
