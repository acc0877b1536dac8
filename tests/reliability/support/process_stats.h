// Figures of this process from /proc, for the leak checks.
#pragma once

#include <map>
#include <string>

namespace cinelark::reliability {

// The resident size in kilobytes, or -1 when it cannot be read.
long ResidentKilobytes();
// The number of open file descriptors.
int OpenDescriptors();
// The open file descriptors by kind: what each links to, with the inode number of a
// socket or pipe left out ("socket", "pipe", "anon_inode:[eventfd]", or the file's path).
std::map<std::string, int> DescriptorKinds();
// "kind +N" and "kind -N" for each kind whose count differs from `before` to `after`.
std::string DescriptorChanges(const std::map<std::string, int>& before,
                              const std::map<std::string, int>& after);

}  // namespace cinelark::reliability
