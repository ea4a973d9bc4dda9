// SPDX-License-Identifier: MIT
// The controller with animations, turned pictures, packed arrays and a
// picture pasted from the clipboard: what the window shows and saves,
// against pixtrate-cli doing the same. Run: ctest -L ui -R 'Frames|Turn'
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/code/image_code.h"
#include "core/image/turn.h"
#include "input/loader.h"
#include "tests/ui/controller_fixture.h"
#include "ui/code_view.h"

namespace pixtrate {
namespace {

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What pixtrate-cli writes to standard output with these arguments.
std::string Cli(const std::string& arguments, const QTemporaryDir& dir) {
  const std::string out = dir.filePath("cli.out").toStdString();
  EXPECT_EQ(Shell(std::string("'") + PIXTRATE_CLI + "' " + arguments + " > '" +
                  out + "'"),
            0)
      << arguments;
  return FileText(out);
}

// The code of frame `index` of an animation as the CLI makes it: the frame
// ImageMagick composes, converted on its own.
class AppControllerFramesTest : public AppControllerTest {
 protected:
  // Three frames of 17 x 9: a square, a bar, a circle, 200, 350 and 70 ms.
  QString MakeAnimation() {
    const std::string folder = dir_.path().toStdString();
    const std::string draw = " -size 17x9 xc:white -fill black -draw ";
    EXPECT_EQ(Shell("cd '" + folder + "' && /usr/bin/convert" + draw +
                    "'rectangle 0,0 4,4' a.gif && /usr/bin/convert" + draw +
                    "'rectangle 6,2 12,8' b.gif && /usr/bin/convert" + draw +
                    "'circle 8,4 8,1' c.gif && /usr/bin/convert -delay 20 "
                    "a.gif -delay 35 b.gif -delay 7 c.gif anim.gif && "
                    "/usr/bin/convert anim.gif -coalesce frame%d.png"),
              0);
    return dir_.filePath("anim.gif");
  }
  std::string FrameCode(int index) {
    return Cli(
        "convert '" +
            dir_.filePath(QString("frame%1.png").arg(index)).toStdString() +
            "'",
        dir_);
  }
};

// An animation opens at its first frame; stepping (forward, and back to the
// start) shows each frame's code; saving every frame writes what convert
// --frames writes.
TEST_F(AppControllerFramesTest, StepsThroughFramesAndSavesThemAll) {
  const QString animation = MakeAnimation();
  controller_.LoadFile(animation);
  OptionsPanel& panel = Panel();
  EXPECT_EQ(controller_.FrameCount(), 3);
  EXPECT_TRUE(panel.frame_spin()->isEnabled());
  EXPECT_EQ(panel.frame_spin()->text(), "1 of 3");
  EXPECT_EQ(window().CodeText() + "\r\n", FrameCode(0));
  for (int index : {1, 2, 0, 2}) {
    SCOPED_TRACE("frame " + std::to_string(index));
    panel.frame_spin()->setFocus();
    panel.frame_spin()->selectAll();
    QTest::keyClicks(panel.frame_spin(), std::to_string(index + 1).c_str());
    QTest::keyClick(panel.frame_spin(), Qt::Key_Enter);
    EXPECT_EQ(controller_.FrameIndex(), index);
    EXPECT_EQ(window().CodeText() + "\r\n", FrameCode(index));
  }
  QTest::keyClick(panel.frame_spin(), Qt::Key_Down);
  EXPECT_EQ(controller_.FrameIndex(), 1);

  // Every frame, at the size and with the options of the window.
  Type(window().width_field(), "12");
  window().keep_aspect_check()->setChecked(true);
  WaitForResize();
  QTest::keyClick(panel.dither_combo(), Qt::Key_Down);  // floyd-steinberg
  QTest::mouseClick(panel.all_frames_check(), Qt::LeftButton, {},
                    QPoint(5, 10));
  const QString saved = dir_.filePath("walk.h");
  dialogs_.save_answers = {saved};
  window().save_button()->click();
  EXPECT_EQ(ReadFile(saved).toStdString(),
            Cli("convert '" + animation.toStdString() + "' --frames -W 12 -H " +
                    std::to_string(
                        controller_.images().GetImageHeight(WorkingImage)) +
                    " --dither floyd-steinberg",
                dir_));
  // A still picture greys the frame rows out again.
  controller_.LoadFile(dir_.filePath("frame1.png"));
  EXPECT_FALSE(panel.frame_spin()->isEnabled());
  EXPECT_EQ(controller_.FrameCount(), 1);
}

// Turning swaps the size fields with the sides, so the picture keeps its
// own size and proportions; the code is that of the turned picture.
TEST_F(AppControllerFramesTest, TurningFollowsWithTheSizeFields) {
  const QString path = WriteTga(dir_, "wide.tga", 30, 12, {0, 0, 0});
  controller_.LoadFile(path);
  Choose(Panel().rotate_combo(), "90");
  EXPECT_EQ(Text(ControlId::kWidthField), "12");
  EXPECT_EQ(Text(ControlId::kHeightField), "30");
  EXPECT_EQ(window().CodeText() + "\r\n",
            Cli("convert '" + path.toStdString() + "' --rotate 90", dir_));
  Choose(Panel().mirror_combo(), "horizontal");
  EXPECT_EQ(Text(ControlId::kWidthField), "12");
  EXPECT_EQ(window().CodeText() + "\r\n",
            Cli("convert '" + path.toStdString() +
                    "' --rotate 90 --mirror horizontal",
                dir_));
  // A size set by the user turns with the picture too.
  Type(window().width_field(), "6");
  Type(window().height_field(), "20");
  WaitForResize();
  Choose(Panel().rotate_combo(), "180");
  EXPECT_EQ(Text(ControlId::kWidthField), "20");
  EXPECT_EQ(Text(ControlId::kHeightField), "6");
  EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage), 20);
  // A new picture keeps the turn.
  controller_.LoadFile(path);
  EXPECT_EQ(Text(ControlId::kWidthField), "30");
  EXPECT_EQ(controller_.TurnShown().rotation, Rotation::k180);
}

// Ctrl+V outside the fields takes a picture from the clipboard as if it
// had been loaded; without one, only a message comes.
TEST_F(AppControllerFramesTest, PastesAPictureFromTheClipboard) {
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  QImage picture(9, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) {
      picture.setPixel(x, y,
                       (x + y) % 3 ? qRgb(250, 240, 230) : qRgb(5, 9, 20));
    }
  }
  QApplication::clipboard()->setImage(picture);
  window().code_view()->setFocus();
  QTest::keyClick(window().code_view(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(ControlId::kWidthField), "9");
  const QString saved = dir_.filePath("pasted.png");
  ASSERT_TRUE(picture.save(saved));
  EXPECT_EQ(window().CodeText() + "\r\n",
            Cli("convert '" + saved.toStdString() + "'", dir_));

  QApplication::clipboard()->setText("no picture");
  const std::string code = window().CodeText();
  dialogs_.errors_expected = true;
  QTest::keyClick(window().code_view(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0], "The clipboard holds no picture.");
  EXPECT_EQ(window().CodeText(), code);
}

// The pack check box packs the arrays as convert --pack does.
TEST_F(AppControllerFramesTest, PackingAsConvertPacks) {
  const QString path = WriteRamp(dir_);
  controller_.LoadFile(path);
  QTest::mouseClick(Panel().pack_check(), Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_TRUE(controller_.Options().pack);
  EXPECT_EQ(window().CodeText() + "\r\n",
            Cli("convert '" + path.toStdString() + "' --pack", dir_));
}

}  // namespace
}  // namespace pixtrate
