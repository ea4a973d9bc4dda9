// SPDX-License-Identifier: MIT
// The image table and pixel access. Run: ctest -R ImageTable
#include "core/image/image_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pixtrate {
namespace {

TEST(ImageTableTest, BlankImagesAreBlackWithTheExpectedLayout) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(SourceImage, 122, 32));
  const NativeImage native = table.NativeImageHandle(SourceImage);
  ASSERT_TRUE(native);
  // 122 pixels of 3 bytes take 366 bytes, and rows are padded to a multiple of four, which gives
  // 368. The loop below runs over the padding too, so those bytes must also be zero.
  EXPECT_EQ(native.layout.stride, 368u);
  EXPECT_EQ(native.layout.depth, 24);
  EXPECT_FALSE(table.ImageHasAlpha(SourceImage));
  for (size_t i = 0; i < native.layout.ByteSize(); ++i) {
    ASSERT_EQ(native.pixels[i], 0) << "byte " << i;
  }
  EXPECT_EQ(table.Find(SourceImage)->source_depth, 24);

  ASSERT_TRUE(table.CreateBlankImage(2, 5, 3, 32));
  EXPECT_TRUE(table.ImageHasAlpha(2));
  const NativeImage rgba = table.NativeImageHandle(2);
  EXPECT_EQ(rgba.layout.stride, 20u);
  PixelAccess access = table.OpenPixelAccess(2);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(access.ReadPixel(x, y), kBlack);
      // A blank 32-bit picture is opaque black: the colour bytes are 0 but alpha is 255. ReadPixel
      // returns the colour without alpha, so alpha has to be checked in the raw bytes.
      EXPECT_EQ(rgba.pixels[rgba.layout.Offset(x, y) + 3], 255);
    }
  }
}

TEST(ImageTableTest, DepthsBelow24AreRaised) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 3, 3, 8));
  EXPECT_EQ(table.Find(0)->depth, 24);
  EXPECT_EQ(table.Find(0)->source_depth, 24);
}

TEST(ImageTableTest, PixelWritesKeepAlphaAndIgnoreHighBits) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 4, 3, 32));
  uint8_t* pixels = table.Find(0)->pixels.get();
  const PixelLayout layout = table.Find(0)->Layout();
  // Alpha is set through the raw bytes because WritePixel leaves it alone, which is what this test
  // goes on to show.
  pixels[layout.Offset(1, 2) + 3] = 0x42;

  PixelAccess access = table.OpenPixelAccess(0);
  // The top byte, 0x12, is dropped. Of the rest, red is the lowest byte of a colour value and blue
  // the highest, while memory holds blue first, so the stored bytes run 0x34, 0x56, 0x78.
  access.WritePixel(1, 2, 0x12345678);
  const uint8_t* p = pixels + layout.Offset(1, 2);
  EXPECT_EQ(p[0], 0x34);  // blue
  EXPECT_EQ(p[1], 0x56);  // green
  EXPECT_EQ(p[2], 0x78);  // red
  EXPECT_EQ(p[3], 0x42);  // alpha untouched
  EXPECT_EQ(access.ReadPixel(1, 2), 0x345678u);
}

TEST(ImageTableTest, RowsAreStoredBottomUp) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 3, 4));
  PixelAccess access = table.OpenPixelAccess(0);
  access.WritePixel(0, 0, MakeColor(1, 2, 3));
  access.WritePixel(0, 3, MakeColor(4, 5, 6));
  const NativeImage native = table.NativeImageHandle(0);
  const size_t stride = native.layout.stride;  // 12: 9 bytes padded to 12
  ASSERT_EQ(stride, 12u);
  // (0, 0) starts the last stored row, (0, height - 1) the first.
  EXPECT_EQ(native.pixels[3 * stride + 2], 1);
  EXPECT_EQ(native.pixels[3 * stride + 0], 3);
  EXPECT_EQ(native.pixels[2], 4);
  EXPECT_EQ(native.pixels[0], 6);
}

TEST(ImageTableTest, ColorHelpers) {
  EXPECT_EQ(MakeColor(0x78, 0x56, 0x34), 0x345678u);
  EXPECT_EQ(RedOf(0xFF345678), 0x78);
  EXPECT_EQ(GreenOf(0xFF345678), 0x56);
  EXPECT_EQ(BlueOf(0xFF345678), 0x34);
  // The excess spills into the next channel: 256 as red reads as green 1. Callers must keep each
  // argument within 0 to 255.
  EXPECT_EQ(MakeColor(256, 0, 0), 0x100u);  // arguments are not masked
}

TEST(ImageTableTest, DuplicateCopiesEverythingAndSharesNothing) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 7, 5, 32));
  RasterImage* source = table.Find(0);
  // A source depth that differs from the stored depth of 32 shows whether the copy takes over the
  // field or works it out anew. The odd alpha value in the far corner does the same for the
  // pixels.
  source->source_depth = 8;
  source->pixels[source->Layout().Offset(6, 4) + 3] = 17;

  ASSERT_EQ(table.DuplicateImage(0, 1), 1);
  const RasterImage* copy = table.Find(1);
  EXPECT_EQ(copy->width, 7);
  EXPECT_EQ(copy->height, 5);
  EXPECT_EQ(copy->depth, 32);
  EXPECT_EQ(copy->source_depth, 8);
  EXPECT_NE(copy->pixels.get(), source->pixels.get());
  EXPECT_EQ(0, std::memcmp(copy->pixels.get(), source->pixels.get(),
                           source->Layout().ByteSize()));

  table.OpenPixelAccess(1).WritePixel(0, 0, kWhite);
  EXPECT_EQ(table.OpenPixelAccess(0).ReadPixel(0, 0), kBlack);
}

TEST(ImageTableTest, DuplicateFromAnEmptySlotLeavesTheTargetAsItWas) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(1, 9, 9));
  // A failed duplicate returns NoImage and keeps the target's old picture. This differs from
  // CreateBlankImage, which empties the slot when it fails.
  EXPECT_EQ(table.DuplicateImage(0, 1), NoImage);
  EXPECT_EQ(table.GetImageWidth(1), 9);
  EXPECT_EQ(table.DuplicateImage(0, NewImage), NoImage);
}

TEST(ImageTableTest, UnnumberedImagesGetIdsThatAreNeitherSlotsNorNoImage) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 2, 2));
  const ImageId a = table.DuplicateImage(0, NewImage);
  const ImageId b = table.DuplicateImage(0, NewImage);
  // Slots count from 0 upwards, so ids below -1 cannot collide with them. Releasing one such image
  // must leave the other alive, and ReleaseAllImages clears numbered and unnumbered images alike.
  EXPECT_LT(a, -1);
  EXPECT_LT(b, -1);
  EXPECT_NE(a, b);
  EXPECT_TRUE(table.ImageExists(a));
  table.ReleaseImage(a);
  EXPECT_FALSE(table.ImageExists(a));
  EXPECT_TRUE(table.ImageExists(b));
  table.ReleaseAllImages();
  EXPECT_FALSE(table.ImageExists(b));
  EXPECT_FALSE(table.ImageExists(0));
}

TEST(ImageTableTest, SlotsBeyondTheEndGrowTheTable) {
  ImageTable table;
  EXPECT_EQ(table.SlotCount(), 16);
  ASSERT_TRUE(table.CreateBlankImage(40, 1, 1));
  // 56 is 40 + 16, so the table gains spare slots beyond the one asked for. The slots passed over
  // on the way stay empty.
  EXPECT_EQ(table.SlotCount(), 56);
  EXPECT_TRUE(table.ImageExists(40));
  EXPECT_FALSE(table.ImageExists(39));
}

TEST(ImageTableTest, AFailedCreateLeavesTheSlotEmpty) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 10, 10));
  // A zero side fails, and the 10 x 10 picture that was in the slot is gone. Callers cannot count
  // on the old picture after a failed create. The second attempt does the same with a side one
  // above the limit.
  EXPECT_FALSE(table.CreateBlankImage(0, 0, 10));
  EXPECT_FALSE(table.ImageExists(0));
  ASSERT_TRUE(table.CreateBlankImage(0, 10, 10));
  EXPECT_FALSE(table.CreateBlankImage(0, kMaxImageSide + 1, 1));
  EXPECT_FALSE(table.ImageExists(0));
}

TEST(ImageTableTest, QueriesOnMissingImages) {
  ImageTable table;
  // Covers NoImage, empty slots, a number far past the end of the table and a negative id that was
  // not handed out. Each query must answer with zero or false, and none may grow the table into
  // having the image.
  for (ImageId id : {NoImage, 0, 3, 1000, -5}) {
    EXPECT_FALSE(table.ImageExists(id)) << id;
    EXPECT_EQ(table.GetImageWidth(id), 0) << id;
    EXPECT_EQ(table.GetImageHeight(id), 0) << id;
    EXPECT_FALSE(table.NativeImageHandle(id)) << id;
    EXPECT_FALSE(table.ImageHasAlpha(id)) << id;
    EXPECT_FALSE(table.OpenPixelAccess(id).IsOpen()) << id;
    table.ReleaseImage(id);  // does nothing
  }
}

}  // namespace
}  // namespace pixtrate
