// SPDX-License-Identifier: MIT
// The zoomed preview: sizes, margins, refusals and the preview image's life.
// Run: ctest -L ui
#include "ui/preview_pane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "core/fields/field_rules.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/scroll_area.h"

namespace pixtrate {
namespace {

class PreviewPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table_.CreateBlankImage(WorkingImage, 122, 32));
    window_.ApplyLayout();
  }
  // The zoom as the controller reads it from the field.
  void Refresh(const char* zoom) {
    window_.SetControlText(ControlId::kZoomField, zoom);
    pane_.Refresh(WorkingImage, ReadFieldNumber(zoom));
    // The scroll bars are laid out by a posted request.
    QApplication::processEvents();
  }
  QSize ContentSize() const {
    return window_.preview_area()->Content()->size();
  }
  QRect ViewGeometry() const {
    return window_.ControlGeometry(ControlId::kPreviewView);
  }

  ImageTable table_;
  MainWindow window_{table_.NativeImageHandle(WorkingImage)};
  PreviewPane pane_{table_, window_};
};

TEST_F(PreviewPaneTest, ZoomedSizesAndContent) {
  struct Case {
    const char* zoom;
    QSize image;
    QSize content;
  };
  const Case cases[] = {
      {"100", {122, 32}, {127, 37}},
      {"250", {305, 80}, {310, 85}},
      {"50", {61, 16}, {66, 21}},
      {"$64", {122, 32}, {127, 37}},  // read by the fields' number rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    Refresh(c.zoom);
    ASSERT_TRUE(table_.ImageExists(pane_.PreviewImage()));
    EXPECT_EQ(table_.GetImageWidth(pane_.PreviewImage()), c.image.width());
    EXPECT_EQ(table_.GetImageHeight(pane_.PreviewImage()), c.image.height());
    EXPECT_EQ(ViewGeometry(), QRect(QPoint(5, 5), c.image));
    EXPECT_EQ(ContentSize(), c.content);
    // Everything fits the start-up viewport of 366 x 168.
    EXPECT_EQ(window_.preview_area()->viewport()->size(), QSize(366, 168));
    EXPECT_FALSE(window_.preview_area()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(window_.preview_area()->verticalScrollBar()->isVisible());
  }
}

TEST_F(PreviewPaneTest, ZoomHundredIsAnExactCopy) {
  PixelAccess access = table_.OpenPixelAccess(WorkingImage);
  access.WritePixel(3, 4, 0xFFFFFF);
  access = PixelAccess();
  Refresh("100");
  const QImage& shown = window_.preview_view()->Shown();
  EXPECT_EQ(QColor(shown.pixel(3, 4)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(shown.pixel(4, 4)), QColor(0, 0, 0));
}

TEST_F(PreviewPaneTest, ASideOfZeroShowsNothingAndKeepsTheViewSize) {
  Refresh("250");
  Refresh("1");  // 32 div 100 = 0 rows
  EXPECT_EQ(pane_.PreviewImage(), NoImage);
  EXPECT_TRUE(window_.preview_view()->Shown().isNull());
  EXPECT_EQ(ViewGeometry(), QRect(5, 5, 305, 80));
  EXPECT_EQ(ContentSize(), QSize(310, 85));
}

TEST(PreviewSizeTest, SidesAndPixelsAreBounded) {
  struct Case {
    int64_t width, height;
    bool allowed;
  };
  const Case cases[] = {
      {0, 0, true},         {32767, 2048, true},   {32768, 1, false},
      {1, 32768, false},    {8192, 8192, true},    {8192, 8193, false},
      {16384, 4097, false}, {32767, 32767, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewPane::SizeAllowed(c.width, c.height), c.allowed)
        << c.width << " x " << c.height;
  }
}

// A zoom too large to show is only reachable by typing, and every digit
// refreshes: it leaves the preview exactly as a zoom of 0 does.
TEST_F(PreviewPaneTest, TooLargeZoomsLeaveThePreviewAsItWas) {
  struct Case {
    const char* name;
    QSize working;
    const char* zoom;
  };
  const Case cases[] = {
      {"both bounds", {122, 32}, "30000"},  // 36600 x 9600
      {"pixels only", {122, 32}, "20000"},  // 24400 x 6400 > 2^26
      {"width only", {3000, 1}, "1100"},    // 33000 x 11
      {"height only", {1, 2000}, "1700"},   // 17 x 34000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table_.CreateBlankImage(WorkingImage, c.working.width(),
                                        c.working.height()));
    Refresh("100");
    const ImageId preview = pane_.PreviewImage();
    const QImage shown = window_.preview_view()->Shown();
    Refresh(c.zoom);
    EXPECT_EQ(pane_.PreviewImage(), preview);
    EXPECT_TRUE(table_.ImageExists(preview));
    EXPECT_EQ(window_.preview_view()->Shown(), shown);
    EXPECT_EQ(ViewGeometry(), QRect(QPoint(5, 5), c.working));
    EXPECT_EQ(ContentSize(), c.working + QSize(5, 5));
    EXPECT_EQ(window_.ControlText(ControlId::kZoomField), c.zoom);
  }
  // Just inside the bound the preview is made.
  ASSERT_TRUE(table_.CreateBlankImage(WorkingImage, 3000, 1));
  Refresh("1092");
  EXPECT_EQ(ViewGeometry(), QRect(5, 5, 32760, 10));
}

TEST_F(PreviewPaneTest, NoZoomOrNoImageChangesNothing) {
  Refresh("50");
  const ImageId preview = pane_.PreviewImage();
  for (const char* zoom : {"0", "-10", "abc", "4294967296"}) {
    SCOPED_TRACE(zoom);
    Refresh(zoom);
    EXPECT_EQ(pane_.PreviewImage(), preview);
    EXPECT_EQ(ViewGeometry(), QRect(5, 5, 61, 16));
    EXPECT_FALSE(window_.preview_view()->Shown().isNull());
  }
  table_.ReleaseImage(WorkingImage);
  Refresh("100");
  EXPECT_EQ(pane_.PreviewImage(), preview);
  EXPECT_EQ(ContentSize(), QSize(66, 21));
}

TEST_F(PreviewPaneTest, OldPreviewIsReleasedAndOffsetsFollowTheContent) {
  ASSERT_TRUE(table_.CreateBlankImage(WorkingImage, 2000, 2000));
  Refresh("100");
  const ImageId first = pane_.PreviewImage();
  EXPECT_EQ(ContentSize(), QSize(2005, 2005));
  QScrollBar* vertical = window_.preview_area()->verticalScrollBar();
  EXPECT_TRUE(vertical->isVisible());
  EXPECT_TRUE(window_.preview_area()->horizontalScrollBar()->isVisible());
  vertical->setValue(500);
  Refresh("50");
  EXPECT_FALSE(table_.ImageExists(first));
  EXPECT_EQ(vertical->value(), 500);  // still inside the 1005-high content
  Refresh("10");  // 205 high: the offset drops to the new end
  EXPECT_EQ(vertical->value(), 205 - 168);
  Refresh("5");
  EXPECT_EQ(vertical->value(), 0);
  EXPECT_FALSE(vertical->isVisible());
}

}  // namespace
}  // namespace pixtrate
