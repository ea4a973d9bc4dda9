// SPDX-License-Identifier: MIT
// The open dialog's filters match file names whatever their case, and name
// every kind of file the loader reads. Run: ctest -L ui -R Filter
#include "ui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>

#include "ui/app_controller.h"

namespace pixtrate {
namespace {

TEST(CaseInsensitiveFilterTest, PatternsMatchEitherCase) {
  EXPECT_EQ(CaseInsensitiveFilter("Image Files (*.jpg *.tif)"),
            "Image Files (*.[jJ][pP][gG] *.[tT][iI][fF])");
  EXPECT_EQ(CaseInsensitiveFilter("All Files (*)"), "All Files (*)");

  const QString filter = CaseInsensitiveFilter(
      "Image Files (*.tga *.tiff *.tif *.png *.bmp *.jpg *.jpeg)");
  const QStringList patterns =
      filter.mid(filter.indexOf('(') + 1).chopped(1).split(' ');
  for (const char* name : {"PHOTO.JPG", "photo.jpg", "Scan.Tiff", "logo.PNG"}) {
    EXPECT_TRUE(QDir::match(patterns, name)) << name;
  }
  EXPECT_FALSE(QDir::match(patterns, "notes.txt"));
  EXPECT_FALSE(QDir::match(patterns, "archive.jpg.gz"));
}

// A user who cannot see a file in the dialog does not know it can be loaded.
TEST(OpenDialogFilterTest, ImageFilesShowEveryFormatTheLoaderReads) {
  const QStringList filters = OpenDialogFilters();
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], "All Files (*)");
  const QString filter = CaseInsensitiveFilter(filters[1]);
  ASSERT_TRUE(filter.startsWith("Image Files ("));
  const QStringList patterns =
      filter.mid(filter.indexOf('(') + 1).chopped(1).split(' ');
  for (const char* name :
       {"picture.bmp", "ICON.ICO", "app.ico", "frame.j2k", "FRAME.J2C",
        "photo.jpg", "photo.JPEG", "logo.png", "scan.tif", "scan.TIFF",
        "anim.gif", "Clip.WebP", "sprite.tga", "movie.jp2"}) {
    EXPECT_TRUE(QDir::match(patterns, name)) << name;
  }
  for (const char* name : {"notes.txt", "icon.ico.bak"}) {
    EXPECT_FALSE(QDir::match(patterns, name)) << name;
  }
}

}  // namespace
}  // namespace pixtrate
