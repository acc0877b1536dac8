// The demo window's layout and initial state against a stand-in player control: the
// controls' first texts, where the player goes and how the video is fitted, and the
// Resize and Original buttons.
#include <QCheckBox>
#include <QLineEdit>
#include <QRect>
#include <QSize>
#include <QVariant>

#include "frm_main_fixture.h"

using namespace cinelark::host::test;

class FrmMainLayoutTest : public FrmMainFixture {
  Q_OBJECT

 private slots:
  void InitialTexts_data();
  void InitialTexts();
  void FirstLayoutPlacesThePlayerAndFitsTheVideo();
  void OriginalRefitsAfterResize();
  void ResizeReadsTheBoxes_data();
  void ResizeReadsTheBoxes();
};

void FrmMainLayoutTest::InitialTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");
  // Pairs of object name and expected text. The name also serves as the row label, so a failure
  // names the control.
  const char* rows[][2] = {
      {"cmdSelect", "Select Video"},
      {"cmdPlay", "Play"},
      {"cmdPause", "Pause"},
      {"cmdStop", "Stop"},
      {"cmdFullScreen", "Full Screen"},
      {"cmdReplay", "Replay"},
      {"Command1", "About"},
      {"cmdBack", "<< Back"},
      {"cmdGotoNext", "Next >>"},
      {"cmdResize", "Resize"},
      {"cmdOriginalSize", "Original"},
      {"lblPos", "0:00:00"},
      {"lblTotal", "0:00:00"},
      {"txtJumpFrame", "60"},
      {"txtRightVol", "80"},
      {"txtLeftVol", "80"},
      {"txtHeight", "340"},
      {"txtWidth", "260"},
      {"lblStatus", "Status:"},
      {"lblMovieFile", ""},
      {"lblTitle", "Cinelark"},
      {"chkVideoMode", "Video Mode"},
      {"chkAudioMode", "Audio Mode"},
      {"Label2", "Position"},
      {"Label3", "Length"},
      {"Label4", "Frame"},
      {"Label5", "Right Vol:"},
      {"Label6", "Left Vol:"},
      {"Label7", "Volume:"},
      {"Label8", "Width:"},
      {"Label9", "Height:"},
  };
  for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1];
}

void FrmMainLayoutTest::InitialTexts() {
  QFETCH(QString, name);
  QFETCH(QString, expected);
  // Looked up as a plain QWidget, so labels, buttons, line edits and check boxes can share one
  // test.
  QWidget* widget = form_->findChild<QWidget*>(name);
  QVERIFY(widget != nullptr);
  // Read by property name, because QWidget itself has no text() and the widget classes tested here
  // each declare their own.
  const QVariant text_property = widget->property("text");
  QCOMPARE(text_property.toString(), expected);
  if (auto* box = qobject_cast<QCheckBox*>(widget)) QVERIFY(box->isChecked());
  QCOMPARE(form_->windowTitle(), QStringLiteral("Cinelark Example"));
  QVERIFY(!TimerOn());
  QVERIFY(Control<QWidget>(form_.get(), "picLogo")->isVisible());
}

// The window is 11910 x 9105 twips at 15 twips per pixel (794 x 607), with no frame
// under Xvfb: player 7175 x 4010 twips at 360, 240; panel top 4450; log left 7785.
void FrmMainLayoutTest::FirstLayoutPlacesThePlayerAndFitsTheVideo() {
  QCOMPARE(form_->size(), QSize(794, 607));
  // The rectangles below hold for a frameless window, so the test is skipped where the window
  // manager adds a frame.
  if (form_->frameGeometry().size() != form_->size()) QSKIP("the window has a frame");
  // Twips divided by 15 and rounded: 360 gives 24, 240 gives 16, 7175 gives 478.33 and so 478,
  // 4010 gives 267.33 and so 267.
  QCOMPARE(player_->Widget()->geometry(), QRect(24, 16, 478, 267));
  // The panel top of 4450 twips is 296.67 pixels, which rounds up to 297; cutting off the fraction
  // would give 296.
  QCOMPARE(Control<QWidget>(form_.get(), "PicPlayerControl")->geometry(), QRect(8, 297, 777, 273));
  QCOMPARE(Control<QWidget>(form_.get(), "txtStatus")->geometry(), QRect(519, 16, 249, 267));
  QCOMPARE(Control<QWidget>(form_.get(), "lblStatus")->x(), 519);
  // Building and showing the window may fit the video more than once, so the fits are collected
  // and the last one counts.
  QList<QVariantList> fits;
  for (const RecordedCall& call : start_calls_) {
    if (call.member == m::SizeLocateMovie) fits.append(call.args);
  }
  QVERIFY(!fits.isEmpty());
  // The fit starts at 0, 0 although the player stands at 24, 16, and it has the player's full
  // size.
  QCOMPARE(fits.last(), (QVariantList{0, 0, 478, 267}));
}

void FrmMainLayoutTest::OriginalRefitsAfterResize() {
  Click("cmdResize");
  Click("cmdOriginalSize");
  const QList<RecordedCall> calls = player_->CallsOf(m::SizeLocateMovie);
  // The count is checked first because the next lines index both calls.
  QCOMPARE(calls.size(), 2);
  QCOMPARE(calls[0].args, (QVariantList{0, 0, 260, 340}));
  // Compares with the very last start-up call, so this relies on the fit being the final thing the
  // window does when shown.
  QCOMPARE(calls[1].args, start_calls_.last().args);
  QVERIFY(modal_->texts.isEmpty());
}

void FrmMainLayoutTest::ResizeReadsTheBoxes_data() {
  QTest::addColumn<QString>("width");
  QTest::addColumn<QString>("height");
  QTest::addColumn<QVariantList>("sent");  // empty: nothing is sent
  QTest::addColumn<QString>("message");
  QTest::newRow("blanks around") << " 300 "
                                 << "200" << QVariantList{0, 0, 300, 200} << "";
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding halves up would
  // send 3 for the width.
  QTest::newRow("rounded to even") << "2.5"
                                   << "3.5" << QVariantList{0, 0, 2, 4} << "";
  // A negative size is passed on as typed; the window does not check its sign.
  QTest::newRow("negative") << "-5"
                            << "7" << QVariantList{0, 0, -5, 7} << "";
  QTest::newRow("letters") << "abc"
                           << "200" << QVariantList{} << "Width";
  QTest::newRow("empty height") << "300"
                                << "" << QVariantList{} << "Height";
  // One more than 2147483647, the largest 32-bit signed value.
  QTest::newRow("past Long") << "2147483648"
                             << "1" << QVariantList{} << "Width";
  // The text is a valid number, but 10000000000 does not fit in 32 bits.
  QTest::newRow("exponent too big") << "1"
                                    << "1e10" << QVariantList{} << "Height";
  QTest::newRow("not finite") << "inf"
                              << "1" << QVariantList{} << "Width";
  QTest::newRow("group separator") << "1,000"
                                   << "1" << QVariantList{} << "Width";
}

void FrmMainLayoutTest::ResizeReadsTheBoxes() {
  QFETCH(QString, width);
  QFETCH(QString, height);
  QFETCH(QVariantList, sent);
  QFETCH(QString, message);
  Control<QLineEdit>(form_.get(), "txtWidth")->setText(width);
  Control<QLineEdit>(form_.get(), "txtHeight")->setText(height);
  Click("cmdResize");
  const QList<RecordedCall> calls = player_->CallsOf(m::SizeLocateMovie);
  // An empty list marks a row that must fail. Both boxes are read before anything is sent, so a
  // good width with an empty height still makes no call.
  if (sent.isEmpty()) {
    QVERIFY(calls.isEmpty());
    QCOMPARE(modal_->texts.size(), 1);
    // Looks just for the name of the faulty box, not for the whole wording.
    QVERIFY2(modal_->texts[0].contains(message), qPrintable(modal_->texts[0]));
  } else {
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].args, sent);
    QVERIFY(modal_->texts.isEmpty());
  }
}

CINELARK_HOST_TEST_MAIN(FrmMainLayoutTest)
#include "frm_main_layout_test.moc"
