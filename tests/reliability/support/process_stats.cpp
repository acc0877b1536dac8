/*
 * Reads memory and descriptor figures from the /proc entries of the calling process. A leak check
 * takes DescriptorKinds before and after some work and hands both maps to DescriptorChanges for a
 * readable difference.
 */
#include "process_stats.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace cinelark::reliability {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    // Drops the rest of the line, so the next word read is again a key.
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

int OpenDescriptors() {
  int n = 0;
  // The listing's own descriptor is counted too, so compare two results rather than reading one
  // alone.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++n;
  }
  return n;
}

std::map<std::string, int> DescriptorKinds() {
  std::map<std::string, int> kinds;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (error) continue;  // closed since the listing was read
    if (target.starts_with("socket:[") || target.starts_with("pipe:[")) {
      // "socket:[4711]" becomes "socket"; otherwise each inode would form its own kind.
      target.resize(target.find(':'));
    }
    ++kinds[target];
  }
  return kinds;
}

std::string DescriptorChanges(const std::map<std::string, int>& before,
                              const std::map<std::string, int>& after) {
  std::map<std::string, int> change;
  for (const auto& [kind, n] : after) change[kind] += n;
  // Kinds found only in `before` come out negative: pipes going from 3 to 5 and sockets from 2 to
  // 1 give "pipe +2, socket -1".
  for (const auto& [kind, n] : before) change[kind] -= n;
  std::string text;
  for (const auto& [kind, n] : change) {
    if (n == 0) continue;
    text += (text.empty() ? "" : ", ") + kind + (n > 0 ? " +" : " ") + std::to_string(n);
  }
  return text;
}

}  // namespace cinelark::reliability
