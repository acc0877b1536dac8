/*
 * Converts the variant returned by Call; one that cannot be converted gives 0, False or empty text
 * instead of an error.
 */
#include "player.h"

namespace cinelark::host {

std::int32_t Player::CallLong(std::int32_t member, const QList<Argument>& args) {
  return Call(member, args).toInt();
}

bool Player::CallBool(std::int32_t member) {
  const QVariant answer = Call(member, {});
  return answer.toInt() == -1;
}

QString Player::CallText(std::int32_t member, const QList<Argument>& args) {
  return Call(member, args).toString();
}

}  // namespace cinelark::host
