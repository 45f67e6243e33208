// The test program of a windowed program: one application object, without a display, for
// all the tests, made before and ended after them.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "qtkit/tests/pool_threads.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  int failed = 0;
  {
    QApplication app(argc, argv);
    failed = RUN_ALL_TESTS();
  }
  zol::qtkit::testing::awaitPoolThreadsEnded();
  return failed;
}
