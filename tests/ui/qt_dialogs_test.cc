// The open dialog's filters match file names whatever their case.
// Run: ctest -L ui -R CaseInsensitive
#include "ui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>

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

}  // namespace
}  // namespace pixtrate
