// SPDX-License-Identifier: MIT
#include "app/window_icon.h"

#include <QDir>
#include <QString>

namespace pixtrate {

QIcon PixtrateIcon() {
  // One PNG a size, rendered from the scalable icon at build time; QIcon
  // reads each file's size itself.
  const QDir folder(QStringLiteral(":/icons"));
  QIcon icon;
  for (const QString& name : folder.entryList(QDir::Files)) {
    icon.addFile(folder.filePath(name));
  }
  return icon;
}

}  // namespace pixtrate
