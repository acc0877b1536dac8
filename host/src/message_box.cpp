#include "message_box.h"

#include <QMessageBox>

#include "player.h"

namespace cinelark::host {

namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, kBoxTitle, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void showInformation(QWidget* parent, const QString& text) {
  showBox(parent, QMessageBox::Information, text);
}

void showRunTimeError(QWidget* parent, const MemberError& error) {
  showBox(
      parent, QMessageBox::Critical,
      QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.description()));
}

QString openFailureText(const QString& serviceText) {
  return QStringLiteral("Cannot open the video file:\r\n") + serviceText +
         QStringLiteral(
             "\r\n\r\nPlease make sure the codec installed correctly, and the video file is "
             "correct.");
}

}  // namespace cinelark::host
