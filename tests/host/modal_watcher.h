// Answers the window's modal boxes and file dialogs from a test, so that no test waits
// for a user. Every 10 ms it looks at QApplication::activeModalWidget(): a message box
// has its text recorded and is closed with OK; a file dialog is given the file chosen
// beforehand (or cancelled when none was).
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace cinelark::host::test {

class ModalWatcher : public QObject {
 public:
  ModalWatcher() {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
    timer_.start(10);
  }

  // The file the next file dialog chooses; an empty name cancels it.
  void ChooseFile(const QString& path) { file_ = path; }

  QStringList texts;   // message box texts, oldest first
  QStringList titles;  // their captions
  QList<QMessageBox::Icon> icons;
  int file_dialogs = 0;  // file dialogs seen

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      texts.append(box->text());
      titles.append(box->windowTitle());
      icons.append(box->icon());
      box->done(QMessageBox::Ok);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      ++file_dialogs;
      if (file_.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(file_);
        QMetaObject::invokeMethod(dialog, "accept");
      }
    }
  }

  QTimer timer_;
  QString file_;
};

}  // namespace cinelark::host::test
