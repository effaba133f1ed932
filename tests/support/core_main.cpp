// main() of the core's tests: a QCoreApplication (no display) around
// GoogleTest.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
