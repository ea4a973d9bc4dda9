// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_URL_OPENER_H_
#define PIXTRATE_UI_URL_OPENER_H_

#include <QUrl>

namespace pixtrate {

// Hands a web address to the desktop. Behind an interface so tests can see
// what would be opened without starting a browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The desktop's default handler for web addresses.
class DesktopUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const QUrl& url) override;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_URL_OPENER_H_
