// SPDX-License-Identifier: MIT
// Shows the window in its start-up state (a 122 x 32 black picture, its code
// and its preview), for looking at the layout. With --shot FILE it saves a
// grab of the whole screen, frame included if a window manager draws one,
// and quits. scripts/screenshot.sh runs it under Xvfb.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  pixtrate::ImageTable table;
  table.CreateBlankImage(pixtrate::SourceImage, 122, 32);
  table.DuplicateImage(pixtrate::SourceImage, pixtrate::WorkingImage);

  pixtrate::MainWindow window(table.NativeImageHandle(pixtrate::WorkingImage));
  window.show();
  window.SetCodeText(
      pixtrate::GenerateImageCode(table, pixtrate::WorkingImage));
  pixtrate::PreviewPane preview(table, window);
  preview.Refresh(pixtrate::WorkingImage, 100);
  window.ApplyLayout();
  QObject::connect(&window, &pixtrate::MainWindow::CloseRequested, &app,
                   &QApplication::quit);
  QObject::connect(&window, &pixtrate::MainWindow::SizeChanged, &window,
                   &pixtrate::MainWindow::ApplyLayout);

  const QStringList args = app.arguments();
  const qsizetype shot = args.indexOf(QStringLiteral("--shot"));
  if (shot >= 0 && shot + 1 < args.size()) {
    const QString path = args[shot + 1];
    // Give the server time to map and paint the window.
    QTimer::singleShot(700, &app, [&] {
      const QPixmap grab = window.screen()->grabWindow(0);
      if (!grab.save(path)) std::fprintf(stderr, "cannot write the shot\n");
      app.quit();
    });
  }
  return app.exec();
}
