// SPDX-License-Identifier: MIT
// Speed of the window's heavy steps: showing a code text of megabytes and
// refreshing the preview of the largest working image.
// Run: build/dev/bench/ui_benchmarks (QT_QPA_PLATFORM=offscreen is the default)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "ui/code_view.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"

namespace pixtrate {
namespace {

constexpr int kSide = 2000;

// The code of a 2000 x 2000 picture: about 3 MB.
const std::string& LargeCode() {
  static const std::string code = [] {
    ImageTable table;
    table.CreateBlankImage(WorkingImage, kSide, kSide);
    return GenerateImageCode(table, WorkingImage);
  }();
  return code;
}

void BM_CodeViewSetAndFirstPaint(benchmark::State& state) {
  const std::string& code = LargeCode();
  CodeView view;
  view.resize(370, 171);
  view.show();
  for (auto _ : state) {
    view.SetText(code);  // includes taking a copy, as the view keeps one
    view.viewport()->repaint();
  }
  state.counters["memory_per_text_byte"] =
      static_cast<double>(view.MemoryBytes()) /
      static_cast<double>(code.size());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(code.size()));
}
BENCHMARK(BM_CodeViewSetAndFirstPaint)->Unit(benchmark::kMillisecond);

// For comparison: Qt's plain text box with the same text.
void BM_PlainTextEditSetAndFirstPaint(benchmark::State& state) {
  const QString code = QString::fromLatin1(LargeCode());
  QPlainTextEdit edit;
  edit.setReadOnly(true);
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  edit.resize(370, 171);
  edit.show();
  for (auto _ : state) {
    edit.setPlainText(code);
    edit.viewport()->repaint();
  }
}
BENCHMARK(BM_PlainTextEditSetAndFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PreviewRefresh(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const int32_t zoom = static_cast<int32_t>(state.range(1));
  ImageTable table;
  table.CreateBlankImage(WorkingImage, kSide, kSide, depth);
  MainWindow window(table.NativeImageHandle(WorkingImage));
  window.ApplyLayout();
  PreviewPane pane(table, window);
  for (auto _ : state) {
    pane.Refresh(WorkingImage, zoom);
  }
}
BENCHMARK(BM_PreviewRefresh)
    ->ArgNames({"depth", "zoom"})
    ->Args({24, 100})
    ->Args({32, 100})
    ->Args({24, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate
