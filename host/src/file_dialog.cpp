/*
 * Runs a modal dialog for one existing file. The stored path is cleared before the wait, so
 * cancelling leaves no earlier choice behind.
 */
#include "file_dialog.h"

#include <QFileDialog>

namespace cinelark::host {

void CommonDialog::ShowOpen() {
  QFileDialog dialog(parent_);
  dialog.setObjectName("CommonDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  file_name_.clear();
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (!chosen.isEmpty()) file_name_ = chosen.first();
}

}  // namespace cinelark::host
