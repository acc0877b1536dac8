// cinelark-bench-demo FILE: the demo window's Play flow, as a user drives it, for the
// whole-program figures. It registers the control privately, opens frmMain, clicks Play,
// answers the file dialog with FILE, and quits when the clip has played to its end
// (or after 60 s). Exit status 0 when the clip played and ended.
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "cinelark/video_player_ids.h"
#include "control_registry.h"
#include "frm_main.h"
#include "player.h"

namespace {

using namespace cinelark;

// Answers the first file dialog that appears with `file`.
void AnswerFileDialog(const QString& file) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, file] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(file);
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      timer->stop();
    }
  });
  timer->start(10);
}

// Quits once the control has been seen playing and then no longer playing.
void QuitAtTheEnd(host::Player* player, bool* played) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [player, played] {
    const bool playing = player->CallBool(member_id::IsMoviePlaying);
    if (playing) *played = true;
    if (*played && !playing) QApplication::quit();
  });
  timer->start(100);
  QTimer::singleShot(60000, qApp, [] { QApplication::exit(2); });
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: cinelark-bench-demo FILE\n");
    return 2;
  }
  if (const std::string error = bench::RegisterControlPrivately(); !error.empty()) {
    std::fprintf(stderr, "cinelark-bench-demo: %s\n", error.c_str());
    return 1;
  }
  try {
    std::unique_ptr<host::Player> owned = host::Player::Create("Cinelark.cVideoPlayer");
    host::Player* player = owned.get();
    host::FrmMain form(std::move(owned));
    form.show();
    bool played = false;
    AnswerFileDialog(QString::fromLocal8Bit(argv[1]));
    QuitAtTheEnd(player, &played);
    QTimer::singleShot(0, &form, [&form] { form.findChild<QPushButton*>("cmdPlay")->click(); });
    const int status = QApplication::exec();
    return status == 0 && played ? 0 : 1;
  } catch (const host::MemberError& error) {
    std::fprintf(stderr, "cinelark-bench-demo: error %d: %s\n", error.Number(), error.what());
    return 1;
  }
}
