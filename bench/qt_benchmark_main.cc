// SPDX-License-Identifier: MIT
// The main of the benchmarks that use widgets: they need an application
// object before the first benchmark runs, and no display.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/base/memory_block.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // The window's process gives its large buffers back as it does.
  pixtrate::GiveLargeAllocationsBack();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
