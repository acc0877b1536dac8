// Figures of this process from /proc, for the leak checks.
#pragma once

namespace cinelark::reliability {

// The resident size in kilobytes, or -1 when it cannot be read.
long ResidentKilobytes();
// The number of open file descriptors.
int OpenDescriptors();

}  // namespace cinelark::reliability
