// The reply rules of mciSendStringA.
#pragma once

#include <cstdint>
#include <string_view>

#include "error_codes.h"

namespace cinelark::mci {

// Copies a successful command's reply into the caller's area. A null area or capacity 0
// means no reply is wanted: nothing is written and the command still succeeds. A reply
// that needs more than `capacity - 1` bytes gives 268 and writes nothing. Otherwise the
// reply (empty for a command without one) is written NUL-ended.
Code DeliverReply(std::string_view reply, char* area, std::uint32_t capacity);

}  // namespace cinelark::mci
