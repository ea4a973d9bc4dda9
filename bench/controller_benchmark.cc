// SPDX-License-Identifier: MIT
// The tool end to end at its largest size, in one process: start-up to the
// first painted window, a size change from the timer's expiry to the new code
// and preview shown, a load of a 2000 x 2000 JPEG to everything shown, and
// an option change on that picture to the new code and preview painted.
// Peak memory is reported as the max_rss_mb counter.
// Run: build/test/bench/controller_benchmarks (offscreen by default)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/picture_files.h"
#include "core/code/option_rules.h"
#include "core/image/image_table.h"
#include "ui/app_controller.h"
#include "ui/dialogs.h"
#include "ui/options_panel.h"
#include "ui/url_opener.h"

namespace pixtrate {
namespace {

class NoDialogs : public Dialogs {
 public:
  QString OpenFile(const QString&, const QString&, const QStringList&,
                   const QString&) override {
    return {};
  }
  QString SaveFile(const QString&, const QString&, const QStringList&,
                   QString*) override {
    return {};
  }
  Answer AskYesNoCancel(const QString&, const QString&) override {
    return Answer::kCancel;
  }
  void ShowError(const QString&, const QString&) override {}
};

class NoUrls : public UrlOpener {
 public:
  bool OpenUrl(const QUrl&) override { return true; }
};

double MaxRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Lets the window paint what the last step changed.
void Paint(MainWindow& window) {
  QApplication::processEvents();
  window.repaint();
}

void BM_StartUpToFirstPaint(benchmark::State& state) {
  NoDialogs dialogs;
  NoUrls urls;
  for (auto _ : state) {
    AppController controller(dialogs, urls);
    controller.Start();
    Paint(controller.window());
  }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond);

// Makes the source a 2000 x 2000 picture of the given depth.
void FillSource(ImageTable& images, int depth) {
  images.CreateBlankImage(SourceImage, kSide, kSide, depth);
  const std::vector<uint8_t> rgb = MakeRgb();
  PixelAccess access = images.OpenPixelAccess(SourceImage);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kSide + x) * 3];
      access.WritePixel(x, y, MakeColor(p[0], p[1], p[2]));
    }
  }
}

// Types a square output size into both fields and waits until the
// controller has applied it (its resize delay being 0).
void ApplySide(AppController& controller, int side) {
  MainWindow& window = controller.window();
  window.SetControlText(ControlId::kWidthField, std::to_string(side));
  window.SetControlText(ControlId::kHeightField, std::to_string(side));
  // As edits of both fields would.
  emit window.FieldTextChanged(ControlId::kWidthField);
  emit window.FieldTextChanged(ControlId::kHeightField);
  while (controller.ResizePending()) QApplication::processEvents();
}

// A 2000 x 2000 source of the given depth, resized by turns to 1999 x 1999
// and back, each time from the timer's expiry to the code and preview shown.
void BM_SizeChange(benchmark::State& state) {
  NoDialogs dialogs;
  NoUrls urls;
  AppController controller(dialogs, urls, std::chrono::milliseconds(0));
  controller.Start();
  FillSource(controller.images(), static_cast<int>(state.range(0)));
  int side = kSide - 1;
  for (auto _ : state) {
    ApplySide(controller, side);
    Paint(controller.window());
    side = side == kSide ? kSide - 1 : kSide;
  }
  state.counters["max_rss_mb"] = MaxRssMb();
}
BENCHMARK(BM_SizeChange)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_LoadJpeg(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("photo.jpg");
  WriteJpeg(QFile::encodeName(path).toStdString(), MakeRgb());
  NoDialogs dialogs;
  NoUrls urls;
  AppController controller(dialogs, urls);
  controller.Start();
  for (auto _ : state) {
    controller.LoadFile(path);
    Paint(controller.window());
  }
  state.counters["max_rss_mb"] = MaxRssMb();
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);

// One option of the panel changed by turns between two values, from the
// control's report to the code and the preview painted: on a 2000 x 2000
// JPEG at its own size, and on a 32-bit 2000 x 2000 picture shown at
// 1999 x 1999, which is resampled again for each change. The window
// promises this within 120 ms. The format turns between the two slowest
// to decide, RGB565 and black-red, with Floyd-Steinberg dithering.
enum class Option { kThreshold, kDither, kInvert, kLayout, kName, kFormat };

void BM_OptionChange(benchmark::State& state) {
  QTemporaryDir dir;
  NoDialogs dialogs;
  NoUrls urls;
  AppController controller(dialogs, urls, std::chrono::milliseconds(0));
  controller.Start();
  if (state.range(1) == 0) {
    const QString path = dir.filePath("photo.jpg");
    WriteJpeg(QFile::encodeName(path).toStdString(), MakeRgb());
    controller.LoadFile(path);
  } else {
    FillSource(controller.images(), 32);
    ApplySide(controller, kSide - 1);
  }
  OptionsPanel& panel = *controller.window().options_panel();
  const auto option = static_cast<Option>(state.range(0));
  if (option == Option::kFormat)
    emit panel.DitherChosen(Dither::kFloydSteinberg);
  bool turn = false;
  for (auto _ : state) {
    turn = !turn;
    switch (option) {
      case Option::kThreshold:
        emit panel.ThresholdEdited(turn ? QStringLiteral("100")
                                        : QStringLiteral("128"));
        break;
      case Option::kDither:
        emit panel.DitherChosen(turn ? Dither::kFloydSteinberg
                                     : Dither::kAtkinson);
        break;
      case Option::kInvert:
        emit panel.InvertToggled(turn);
        break;
      case Option::kLayout:
        emit panel.LayoutChosen(turn ? BitLayout::kXbm : BitLayout::kPages);
        break;
      case Option::kName:
        emit panel.NameEdited(turn ? QStringLiteral("photo")
                                   : QStringLiteral("imageData"));
        break;
      case Option::kFormat:
        emit panel.FormatChosen(turn ? PixelFormat::kRgb565
                                     : PixelFormat::kBlackRed);
        break;
    }
    Paint(controller.window());
  }
  state.counters["max_rss_mb"] = MaxRssMb();
}
BENCHMARK(BM_OptionChange)
    ->ArgNames({"option",
                "resized"})  // threshold, dither, invert, layout, name, format
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate
