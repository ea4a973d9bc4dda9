// Pixtrate's window: everything happens in the controller.
#include <QApplication>

#include "ui/app_controller.h"
#include "ui/qt_dialogs.h"
#include "ui/url_opener.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  pixtrate::QtDialogs dialogs;
  pixtrate::DesktopUrlOpener urls;
  pixtrate::AppController controller(dialogs, urls);
  QObject::connect(&controller, &pixtrate::AppController::QuitRequested, &app,
                   &QApplication::quit);
  controller.Start();
  dialogs.SetParent(&controller.window());
  app.exec();
  return 0;
}
