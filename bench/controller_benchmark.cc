// The tool end to end at its largest size, in one process: start-up to the
// first painted window, a size change from the timer's expiry to the new code
// and preview shown, and a load of a 2000 x 2000 JPEG to everything shown.
// Peak memory is reported as the max_rss_mb counter.
// Run: build/test/bench/controller_benchmarks (offscreen by default)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/picture_files.h"
#include "core/image_table.h"
#include "ui/app_controller.h"
#include "ui/dialogs.h"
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
                   const QString&) override {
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

// A 2000 x 2000 source of the given depth, resized by turns to 1999 x 1999
// and back, each time from the timer's expiry to the code and preview shown.
void BM_SizeChange(benchmark::State& state) {
  NoDialogs dialogs;
  NoUrls urls;
  AppController controller(dialogs, urls, std::chrono::milliseconds(0));
  controller.Start();
  ImageTable& images = controller.images();
  images.CreateBlankImage(SourceImage, kSide, kSide,
                          static_cast<int>(state.range(0)));
  {
    const std::vector<uint8_t> rgb = MakeRgb();
    PixelAccess access = images.OpenPixelAccess(SourceImage);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kSide + x) * 3];
        access.WritePixel(x, y, MakeColor(p[0], p[1], p[2]));
      }
    }
  }
  MainWindow& window = controller.window();
  int side = kSide - 1;
  for (auto _ : state) {
    state.PauseTiming();
    window.SetControlText(ControlId::kWidthField, std::to_string(side));
    window.SetControlText(ControlId::kHeightField, std::to_string(side));
    emit window.FieldTextChanged(ControlId::kWidthField);  // as an edit would
    state.ResumeTiming();
    while (controller.ResizePending()) QApplication::processEvents();
    Paint(window);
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

}  // namespace
}  // namespace pixtrate
