// Cinelark_Example: the demo window with one player control.
#include <QApplication>

#include "frm_main.h"
#include "message_box.h"
#include "player.h"

int main(int argc, char** argv) {
  // Window IDs must be X11 IDs: the media service draws into them.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  using namespace cinelark::host;
  std::unique_ptr<Player> player;
  try {
    player = Player::Create(QStringLiteral("Cinelark.cVideoPlayer"));
  } catch (const MemberError& error) {
    ShowRunTimeError(nullptr, error);
    return 1;
  }
  FrmMain form(std::move(player));
  form.show();
  return QApplication::exec();
}
