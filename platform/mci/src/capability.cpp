/*
 * Expands the item list into a compile-time table, then answers a query by finding the item's row
 * and taking the device kind's column.
 */
#include "capability.h"

#include <array>

#include "capability_items.h"

namespace cinelark::mci {
namespace {

struct Answers {
  Item item;
  std::array<const char*, 3> by_kind;  // indexed by DeviceKind
};

// The order video, wave, cd must match DeviceKind, whose value indexes by_kind.
#define CINELARK_MCI_CAPABILITY_ANSWERS(item, phrase, video, wave, cd) \
  Answers{Item::item, {video, wave, cd}},
constexpr std::array kAnswers{CINELARK_MCI_CAPABILITY_ITEMS(CINELARK_MCI_CAPABILITY_ANSWERS)};
#undef CINELARK_MCI_CAPABILITY_ANSWERS

}  // namespace

Code CapabilityAnswer(DeviceKind kind, Item item, std::string& reply) {
  for (const Answers& answers : kAnswers) {
    if (answers.item != item) continue;
    const char* text = answers.by_kind.at(static_cast<std::size_t>(kind));
    // Tested before the assignment, since a std::string cannot take a null pointer; reply stays
    // unchanged.
    if (text == nullptr) return err::kUnsupportedFunction;
    reply = text;
    return err::kOk;
  }
  return err::kUnsupportedFunction;
}

}  // namespace cinelark::mci
