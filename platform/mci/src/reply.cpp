/*
 * Settles the final code and text first, then writes them to the caller's area.
 */
#include "reply.h"

#include <cstring>

namespace cinelark::mci {

Code DeliverReply(Code code, std::string_view reply, char* area, std::uint32_t capacity) {
  if (area == nullptr || capacity == 0) return code;
  // Capacity 4 holds "100" and its NUL, but not "1000".
  if (code == err::kOk && reply.size() >= capacity) code = err::kParamOverflow;
  if (code != err::kOk) reply = {};
  if (!reply.empty()) std::memcpy(area, reply.data(), reply.size());  // data() may be null
  area[reply.size()] = '\0';
  return code;
}

}  // namespace cinelark::mci
