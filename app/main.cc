// Until the window exists, the program prints the start-up code text: the
// code of a 122 x 32 black image.
#include <cstdio>

#include "core/image_code.h"
#include "core/image_table.h"

int main() {
  pixtrate::ImageTable table;
  table.CreateBlankImage(pixtrate::SourceImage, 122, 32);
  table.DuplicateImage(pixtrate::SourceImage, pixtrate::WorkingImage);
  const std::string text =
      pixtrate::GenerateImageCode(table, pixtrate::WorkingImage);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
