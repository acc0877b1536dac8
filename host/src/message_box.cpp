/*
 * Shows modal boxes through one helper and words the open-failure text. While a box waits, its
 * nested event loop keeps timers running, so Tick can fire.
 */
#include "message_box.h"

#include <QMessageBox>

#include "player.h"

namespace cinelark::host {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, kBoxTitle, text, QMessageBox::Ok, parent);
  // Without this, text that looks like HTML, such as a tag in an error message, could be rendered
  // as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void ShowInformation(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::Information, text);
}

void ShowRunTimeError(QWidget* parent, const MemberError& error) {
  ShowBox(
      parent, QMessageBox::Critical,
      QStringLiteral("Run-time error '%1':\n\n%2").arg(error.Number()).arg(error.Description()));
}

QString OpenFailureText(const QString& service_text) {
  return QStringLiteral("Cannot open the video file:\r\n") + service_text +
         QStringLiteral(
             "\r\n\r\nPlease make sure the codec installed correctly, and the video file is "
             "correct.");
}

}  // namespace cinelark::host
