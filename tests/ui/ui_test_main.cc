// SPDX-License-Identifier: MIT
// Widget tests need one QApplication for the whole program. Run:
// ctest -L ui (or build/dev/tests/ui/ui_tests with QT_QPA_PLATFORM=offscreen)
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time happens without CTest's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
