// The thread-local text behind LastErrorText() (registry.h).
#pragma once

#include <string>

#include "cinelark/com/result.h"

namespace cinelark::com::detail {

// Records `text` as the reason for `r` and returns `r`.
Result Fail(Result r, std::string text);

}  // namespace cinelark::com::detail
