// Figures of the service under concurrent use: the status round trip from 8 threads on
// 8 devices beside one thread on one, a status call while another device's open is
// stalled, and how long a truncated file takes to fail its open.
#pragma once

namespace cinelark::bench {

void RegisterServiceConcurrency();

}  // namespace cinelark::bench
