// The file-open dialog surface the window uses, over QFileDialog.
//
// `ShowOpen` shows a modal file-open dialog and waits for the user; afterwards
// `FileName` is the chosen file's path, or the empty text when the user cancelled.
// The dialog has no filter, title or starting folder of its own.
#pragma once

#include <QString>

class QWidget;

namespace cinelark::host {

class CommonDialog {
 public:
  // The dialog is shown over `parent` (not owned).
  explicit CommonDialog(QWidget* parent) : parent_(parent) {}

  void ShowOpen();
  const QString& FileName() const { return file_name_; }

 private:
  QWidget* parent_;
  QString file_name_;
};

}  // namespace cinelark::host
