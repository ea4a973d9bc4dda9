// SPDX-License-Identifier: MIT
#include "ui/url_opener.h"

#include <QDesktopServices>

namespace pixtrate {

bool DesktopUrlOpener::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

}  // namespace pixtrate
