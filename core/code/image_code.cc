// SPDX-License-Identifier: MIT
#include "core/code/image_code.h"

#include <cstdint>
#include <vector>

#include "core/base/memory_block.h"
#include "core/code/array_layouts.h"
#include "core/code/option_rules.h"
#include "core/convert/automatic_threshold.h"
#include "core/convert/pixel_formats.h"
#include "core/convert/value_decider.h"
#include "core/pack/packed_array.h"

namespace pixtrate {
namespace {

// The decider's integer rule at the default threshold (light when
// s > 3 * 128) is the rule of IsLight for every channel sum, so that with
// the default options the arrays mark light exactly the pixels that IsLight
// calls light.
constexpr bool DefaultThresholdIsIsLight() {
  // The sums run to 3 * 255 = 765. At the edge both rules agree: 384 = 3 * 128 is still dark and
  // 385 is the first light sum.
  for (int sum = 0; sum <= 765; ++sum) {
    if (IsLight(sum) != (sum > 3 * kDefaultThreshold)) return false;
  }
  return true;
}
static_assert(DefaultThresholdIsIsLight());

// The null test comes first because the size is read from the image. Callers ask this before they
// open or copy pixels, so a refused conversion leaves them as they were.
bool Convertible(const RasterImage* image, const OutputOptions& options) {
  return image != nullptr &&
         ConversionProblem(options, image->width, image->height).empty();
}

// The array name of plane p: NAME, or NAME_black and NAME_red.
std::string PlaneArrayName(const OutputOptions& options, int plane) {
  const std::string_view suffix = FormatOf(options.format).PlaneName(plane);
  // Without a suffix the name stays bare, with no trailing underscore.
  if (suffix.empty()) return options.name;
  std::string name = options.name;
  return name.append("_").append(suffix);
}

// The writer is made only after `decided` returns, so memory the caller frees there is available
// to the new text.
std::string CodeText(const PixelAccess& source, const PixelAccess& target,
                     const OutputOptions& options, const RowHook& row_hook,
                     const std::function<void()>& decided = nullptr) {
  const PictureArrays picture =
      DecidePicture(source, target, options, row_hook);
  if (decided) decided();
  CodeTextWriter out;
  WritePictureCode(picture, options, out);
  return out.Take();
}

}  // namespace

std::string ConversionProblem(const OutputOptions& options, int width,
                              int height) {
  // Only the first problem is reported, so the layout is measured against the size only once the
  // options are known to go together.
  if (std::string problem = OptionsProblem(options); !problem.empty()) {
    return problem;
  }
  return LayoutSizeProblem(options.layout, width, height);
}

// Checks neither the options nor the size itself: ConversionProblem must have come back empty for
// them first.
PictureArrays DecidePicture(const PixelAccess& source,
                            const PixelAccess& target,
                            const OutputOptions& options,
                            const RowHook& row_hook, RowProgress* source_rows) {
  const FormatRow& format = FormatOf(options.format);
  const LayoutRow& layout = LayoutOf(options.layout);
  PictureArrays picture;
  const int width = picture.width = source.width();
  const int height = picture.height = source.height();
  const int planes = format.Planes();
  // Each plane's array starts with its own size entries, and the picture's data begin right after
  // them. With 4 size bytes, for instance, Arrange is handed the address of byte 4.
  const size_t header = static_cast<size_t>(layout.size_bytes);
  const std::vector<uint8_t> size = SizeEntries(options.layout, width, height);
  for (int p = 0; p < planes; ++p) {
    // Its pages come in with one call, not a fault each as it is zeroed.
    const size_t length = header + layout.Length(width, height, format.bits);
    std::vector<uint8_t>& array = picture.arrays.emplace_back();
    // The order matters: reserve gets the room without writing to it, the pages are brought in,
    // and only then does resize zero them. The full length is reserved, so resize cannot move the
    // array to other pages. The reference `array` holds until the next emplace_back.
    array.reserve(length);
    BringInPages(array.data(), length);
    array.resize(length);
    std::copy(size.begin(), size.end(), array.begin());
  }

  // The automatic threshold reads every tone before the first decision.
  OutputOptions decided = options;
  // This must come before the decider is built from `decided`, and before the first row is
  // repainted: when source and target are the same picture, the tones would otherwise be read from
  // repainted pixels. Every row has to have arrived, hence the wait for the full height.
  if (format.takes_threshold && options.auto_threshold) {
    if (source_rows != nullptr) source_rows->WaitFor(height);
    decided.threshold = AutomaticThreshold(source, options);
  }
  // One decider serves the whole picture and takes its rows from top to bottom, since error
  // diffusion passes shares of a row's error to the rows below.
  ValueDecider decider(decided, width, source.BytesPerPixel());
  // Zero beyond the row's end, as the arranging functions want it.
  std::vector<uint16_t> values(static_cast<size_t>(width) + kValueRowSlack, 0);
  // As long as `values`, so that it has the same zeros beyond the row's end; the loop below fills
  // only the first `width` entries. Left empty when there is one plane.
  std::vector<uint16_t> plane(planes > 1 ? values.size() : 0, 0);
  for (int y = 0; y < height; ++y) {
    // The wait is for a number of rows, not an index: row 0 needs 1 row finished.
    if (source_rows != nullptr) source_rows->WaitFor(y + 1);
    decider.DecideRow(source.PixelAddress(0, y),
                      target.IsOpen() ? target.PixelAddress(0, y) : nullptr,
                      values.data());
    if (planes == 1) {
      layout.Arrange(values.data(), y, width, height, format.bits,
                     picture.arrays[0].data() + header);
    } else {
      // Each pixel was decided once, into one value; every plane then takes its own bit of that
      // value, so the planes cannot disagree about a pixel.
      for (int p = 0; p < planes; ++p) {
        for (int x = 0; x < width; ++x) {
          plane[x] = static_cast<uint16_t>(FormatRow::PlaneBit(values[x], p));
        }
        layout.Arrange(plane.data(), y, width, height, format.bits,
                       picture.arrays[p].data() + header);
      }
    }
    // Calling an empty std::function throws, so the hook is tested first.
    if (row_hook) row_hook(y, height);
  }
  return picture;
}

void WritePictureCode(const PictureArrays& picture,
                      const OutputOptions& options, CodeTextWriter& out) {
  const LayoutRow& layout = LayoutOf(options.layout);
  const int planes = static_cast<int>(picture.arrays.size());
  // With more than one plane the defines are written even if the arrays hold their size.
  if (!layout.HoldsSize() || planes > 1) {
    out.SizeDefines(options.name, picture.width, picture.height);
  }
  // A packed stream is made of bytes, whatever entry width the layout has.
  const std::string declaration =
      Declaration(options.storage, options.pack ? 8 : layout.entry_bits);
  for (int p = 0; p < planes; ++p) {
    // Put before each array but the first, so nothing trails the last one; WriteFramesCode adds
    // its own line end after a frame.
    if (p > 0) out.Put("\r\n");
    const std::string name = PlaneArrayName(options, p);
    if (options.pack) {
      const std::vector<uint8_t>& raw = picture.arrays[p];
      // The length counts the size entries too, because Pack takes the whole array: 4 size bytes
      // and 1024 data bytes give 1028.
      out.Put("#define " + name + std::string(kUnpackedSizeSuffix) + " " +
              std::to_string(raw.size()) + "\r\n");
      out.Array(declaration, name, Pack(raw), 8, 0);
    } else {
      out.Array(declaration, name, picture.arrays[p], layout.entry_bits,
                static_cast<size_t>(layout.size_bytes));
    }
  }
}

// Takes the first array as it is, so the picture must have been decided in the xbm layout with one
// bit per pixel.
void WriteXBitmapCode(const PictureArrays& picture, std::string_view name,
                      CodeTextWriter& out) {
  out.SizeDefines(name, picture.width, picture.height);
  std::string array(name);
  out.Array(kXbmDeclaration, array.append("_bits"), picture.arrays.front(), 8,
            0);
}

std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const RowHook& row_hook) {
  return GenerateImageCode(table, id, OutputOptions(), row_hook);
}

std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const OutputOptions& options,
                              const RowHook& row_hook) {
  if (!Convertible(table.Find(id), options)) return {};
  const PixelAccess access = table.OpenPixelAccess(id);
  // The same access is source and target, so each row is overwritten once it is decided.
  return CodeText(access, access, options, row_hook);
}

std::string GenerateImageCodeFrom(ImageTable& table, ImageId source,
                                  ImageId target, const OutputOptions& options,
                                  const RowHook& row_hook,
                                  const std::function<void()>& decided) {
  const RasterImage* from = table.Find(source);
  if (!Convertible(from, options)) return {};
  if (target != source) {
    RasterImage* to = table.Find(target);
    // All three must match for the target's pixels to be written over where they lie. Its old
    // content does not matter, as every row is repainted.
    if (to == nullptr || to->width != from->width ||
        to->height != from->height || to->depth != from->depth) {
      // A negative target is accepted only if it already holds a matching picture; no copy is made
      // into one.
      if (target < 0 || table.DuplicateImage(source, target) == NoImage) {
        return {};
      }
      // The copy holds the same pixels, so from here it is converted in place and the original is
      // no longer read.
      source = target;
    } else {
      // Repainting replaces the pixels but not this field, which a fresh copy would have brought
      // along.
      to->source_depth = from->source_depth;
    }
  }
  return CodeText(table.OpenPixelAccess(source), table.OpenPixelAccess(target),
                  options, row_hook, decided);
}

bool WriteImageCode(ImageTable& table, ImageId id, const TextSink& sink) {
  return WriteImageCode(table, id, OutputOptions(), sink);
}

bool WriteImageCode(ImageTable& table, ImageId id, const OutputOptions& options,
                    const TextSink& sink) {
  if (!Convertible(table.Find(id), options)) return false;
  const PixelAccess access = table.OpenPixelAccess(id);
  // The image is fully repainted before the sink gets its first piece, so a refusal by the sink
  // does not leave it unchanged.
  const PictureArrays picture = DecidePicture(access, access, options);
  CodeTextWriter out(sink);
  WritePictureCode(picture, options, out);
  return out.Finish();
}

}  // namespace pixtrate
