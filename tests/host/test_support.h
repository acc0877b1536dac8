// Shared set-up of the window tests: the program's Qt settings and small helpers.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace cinelark::host::test {

// Finds the window's control `name` of type T; fails the test when it is missing.
template <typename T>
T* Control(QWidget* form, const char* name) {
  T* found = form->findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) qFatal("no control %s", name);
  return found;
}

// Settings every window test needs before the QApplication exists: Qt's own dialogs
// (so that a test can answer them) and, without an X display, the offscreen platform.
inline void PrepareApplication() {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

}  // namespace cinelark::host::test

// QTEST_MAIN with the settings above; QTEST_FUNCTION_TIMEOUT bounds each test function.
#define CINELARK_HOST_TEST_MAIN(TestClass)      \
  int main(int argc, char** argv) {             \
    cinelark::host::test::PrepareApplication(); \
    QApplication app(argc, argv);               \
    QLocale::setDefault(QLocale::c());          \
    TestClass test;                             \
    return QTest::qExec(&test, argc, argv);     \
  }
