// Registers the player control for one test program, in a registry of its own: a
// temporary XDG data folder that replaces the user's for the life of the object.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace cinelark::host::test {

class RegisteredControl {
 public:
  // Runs `regsvr` on `library`; Ok() tells whether the entry was written.
  RegisteredControl(const QString& regsvr, const QString& library) {
    if (!home_.isValid()) return;
    qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    QProcess tool;
    tool.start(regsvr, {library});
    ok_ = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
          tool.exitCode() == 0;
    if (!ok_) output_ = tool.readAllStandardError() + tool.readAllStandardOutput();
  }

  bool Ok() const { return ok_; }
  const QByteArray& Output() const { return output_; }

 private:
  QTemporaryDir home_;
  bool ok_ = false;
  QByteArray output_;
};

}  // namespace cinelark::host::test
