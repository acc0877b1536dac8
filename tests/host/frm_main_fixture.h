// The demo window over a stand-in player control, shown afresh for every test function:
// the window, the player's record of calls, the watcher that answers its modal boxes,
// a clip to choose, and helpers that press the window's buttons and read its controls.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "cinelark/video_player_ids.h"
#include "fake_player.h"
#include "frm_main.h"
#include "modal_watcher.h"
#include "test_support.h"

namespace cinelark::host::test {

namespace m = cinelark::member_id;
using Members = QList<std::int32_t>;

// One time-of-day text as the C locale writes it.
inline const QString kTime = QStringLiteral("\\d{2}:\\d{2}:\\d{2}");

// The base of the window's test classes; its init() and cleanup() run around each of
// their test functions.
class FrmMainFixture : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

 protected:
  void Click(const char* name) {
    QTest::mouseClick(Control<QPushButton>(form_.get(), name), Qt::LeftButton);
  }
  void TickOnce() { QMetaObject::invokeMethod(Control<QTimer>(form_.get(), "Timer1"), "timeout"); }
  QString Text(const char* name) { return Control<QLineEdit>(form_.get(), name)->text(); }
  QString Log() { return Control<QPlainTextEdit>(form_.get(), "txtStatus")->toPlainText(); }
  bool TimerOn() { return Control<QTimer>(form_.get(), "Timer1")->isActive(); }
  QSlider* Slider(const char* name) { return Control<QSlider>(form_.get(), name); }
  // Chooses the clip and plays it; the calls made so far are forgotten.
  void ChooseAndPlay();

  std::unique_ptr<FrmMain> form_;
  FakePlayer* player_ = nullptr;
  std::unique_ptr<ModalWatcher> modal_;
  QList<RecordedCall> start_calls_;  // the calls made while the window was built and shown
  QString clip_;
  std::unique_ptr<QTemporaryFile> file_;
};

}  // namespace cinelark::host::test
