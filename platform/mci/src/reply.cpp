#include "reply.h"

#include <cstring>

namespace cinelark::mci {

Code DeliverReply(std::string_view reply, char* area, std::uint32_t capacity) {
  if (area == nullptr || capacity == 0) return err::kOk;
  if (reply.size() >= capacity) return err::kParamOverflow;
  std::memcpy(area, reply.data(), reply.size());
  area[reply.size()] = '\0';
  return err::kOk;
}

}  // namespace cinelark::mci
