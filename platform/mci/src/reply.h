// The reply rules of mciSendStringA.
#pragma once

#include <cstdint>
#include <string_view>

#include "error_codes.h"

namespace cinelark::mci {

// Copies the outcome of a command into the caller's area and returns the call's result.
// A null area or capacity 0 means no reply is wanted: nothing is written and the result
// is `code`. A successful command's reply (empty for a command without one) is written
// NUL-ended; one that needs more than `capacity - 1` bytes gives 268. Whenever the result
// is an error, the command's own or 268, the empty text is written, so a caller that
// reuses its area never reads an earlier reply as the answer.
Code DeliverReply(Code code, std::string_view reply, char* area, std::uint32_t capacity);

}  // namespace cinelark::mci
