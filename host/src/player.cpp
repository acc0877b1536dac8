#include "player.h"

namespace cinelark::host {

std::int32_t Player::callLong(std::int32_t member, const QList<Argument>& args) {
  return call(member, args).toInt();
}

bool Player::callBool(std::int32_t member) {
  const QVariant answer = call(member, {});
  return answer.toInt() == -1;
}

QString Player::callText(std::int32_t member, const QList<Argument>& args) {
  return call(member, args).toString();
}

}  // namespace cinelark::host
