// The answers to `capability DEV ITEM`, from capability_items.h.
#pragma once

#include <string>

#include "error_codes.h"
#include "grammar.h"

namespace cinelark::mci {

enum class DeviceKind { kDigitalVideo, kWaveAudio, kCdAudio };

// The reply for `item` on a device of `kind`: 0 and the text ("?" when the device
// answers from its media itself), or 274 when the item is not one of the kind's.
Code CapabilityAnswer(DeviceKind kind, Item item, std::string& reply);

}  // namespace cinelark::mci
