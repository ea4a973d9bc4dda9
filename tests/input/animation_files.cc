// SPDX-License-Identifier: MIT
#include "tests/input/animation_files.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

int WriteBytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

ColorMapObject* MakeMap(const std::vector<ColorValue>& palette) {
  if (palette.empty()) return nullptr;
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<size_t>(size));
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(RedOf(palette[i])),
                  static_cast<GifByteType>(GreenOf(palette[i])),
                  static_cast<GifByteType>(BlueOf(palette[i]))};
  }
  return GifMakeMapObject(size, colours.data());
}

// Picture rows in the order an interlaced frame stores them.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = start; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

}  // namespace

std::optional<RgbaPicture> ReadPam(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line, tuple;
  int width = 0, height = 0, depth = 0, max = 0;
  while (std::getline(in, line) && line != "ENDHDR") {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "WIDTH") fields >> width;
    if (key == "HEIGHT") fields >> height;
    if (key == "DEPTH") fields >> depth;
    if (key == "MAXVAL") fields >> max;
  }
  if (width <= 0 || height <= 0 || max != 255 || depth < 1 || depth > 4) {
    return std::nullopt;
  }
  RgbaPicture picture{width, height, {}};
  std::vector<uint8_t> samples(static_cast<size_t>(width) * height * depth);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size()));
  if (!in) return std::nullopt;
  for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
    const uint8_t* s = samples.data() + p * depth;
    const bool grey = depth <= 2;
    picture.rgba.push_back(s[0]);
    picture.rgba.push_back(grey ? s[0] : s[1]);
    picture.rgba.push_back(grey ? s[0] : s[2]);
    picture.rgba.push_back(depth == 2 ? s[1] : depth == 4 ? s[3] : 255);
  }
  return picture;
}

Bytes MakeGif(const GifFields& fields) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
  if (gif == nullptr) return {};
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(fields.palette);
  EGifPutScreenDesc(gif, fields.width, fields.height, 8, fields.background,
                    global);
  GifFreeMapObject(global);
  for (const GifFrameFields& frame : fields.frames) {
    if (frame.control) {
      GraphicsControlBlock control{frame.disposal, false, frame.delay_cs,
                                   frame.transparent};
      GifByteType extension[4];
      const size_t length = EGifGCBToExtension(&control, extension);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                       extension);
    }
    ColorMapObject* local = MakeMap(frame.local_palette);
    // giflib 5.2 keeps a copy of the last local table and, for a frame
    // without one, drops the copy without freeing it.
    if (local == nullptr && gif->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                     frame.interlaced, local);
    GifFreeMapObject(local);
    std::vector<GifPixelType> row(static_cast<size_t>(frame.width));
    for (int y : StoredRowOrder(frame.height, frame.interlaced)) {
      for (int x = 0; x < frame.width; ++x) {
        row[static_cast<size_t>(x)] =
            frame.indices[static_cast<size_t>(y) * frame.width + x];
      }
      EGifPutLine(gif, row.data(), frame.width);
    }
  }
  EGifCloseFile(gif, &error);
  return out;
}

std::optional<std::vector<RgbaPicture>> CoalescedFrames(const fs::path& file) {
  const fs::path folder = file.string() + ".coalesced";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // PAM keeps alpha where the frame has any; every frame is written whole.
  const std::string command = "convert '" + file.string() + "' -coalesce '" +
                              (folder / "%03d.pam").string() +
                              "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::vector<RgbaPicture> frames;
  for (int i = 0;; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.pam", i);
    if (!fs::exists(folder / name)) break;
    auto frame = ReadPam(folder / name);
    if (!frame) return std::nullopt;
    frames.push_back(std::move(*frame));
  }
  if (frames.empty()) return std::nullopt;
  return frames;
}

namespace {

// A lossless or lossy bitstream of one picture, in a still WebP file.
Bytes EncodeWebp(int width, int height, const std::vector<uint8_t>& rgba,
                 bool lossless, bool alpha) {
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = lossless;
  config.exact = 1;  // keep colours under transparent pixels
  config.quality = lossless ? 50 : 80;
  config.alpha_compression = alpha ? 1 : 0;
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.width = width;
  picture.height = height;
  picture.use_argb = 1;
  if (alpha) {
    WebPPictureImportRGBA(&picture, rgba.data(), 4 * width);
  } else {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    }
    WebPPictureImportRGB(&picture, rgb.data(), 3 * width);
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  WebPEncode(&config, &picture);
  Bytes out(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  WebPPictureFree(&picture);
  return out;
}

}  // namespace

Bytes MakeWebp(const WebpFields& fields, bool animated) {
  if (!animated && fields.frames.size() == 1) {
    const WebpFrameFields& f = fields.frames[0];
    bool alpha = false;
    for (size_t i = 3; i < f.rgba.size(); i += 4) alpha |= f.rgba[i] != 255;
    return EncodeWebp(f.width, f.height, f.rgba, true, alpha);
  }
  WebPMux* mux = WebPMuxNew();
  std::vector<Bytes> bitstreams;
  for (const WebpFrameFields& f : fields.frames) {
    bitstreams.push_back(EncodeWebp(f.width, f.height, f.rgba, true, true));
    WebPMuxFrameInfo info{};
    info.bitstream = {bitstreams.back().data(), bitstreams.back().size()};
    info.x_offset = f.left;
    info.y_offset = f.top;
    info.duration = f.duration_ms;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = f.dispose_to_background ? WEBP_MUX_DISPOSE_BACKGROUND
                                                  : WEBP_MUX_DISPOSE_NONE;
    info.blend_method = f.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
    WebPMuxPushFrame(mux, &info, 1);
  }
  WebPMuxSetCanvasSize(mux, fields.width, fields.height);
  const WebPMuxAnimParams params{0, 0};
  WebPMuxSetAnimationParams(mux, &params);
  WebPData assembled;
  WebPDataInit(&assembled);
  Bytes out;
  if (WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
    out.assign(assembled.bytes, assembled.bytes + assembled.size);
  }
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

Bytes MakeLossyWebp(int width, int height, const std::vector<uint8_t>& rgba,
                    bool alpha) {
  return EncodeWebp(width, height, rgba, false, alpha);
}

std::vector<RgbaPicture> ComposeWebp(const WebpFields& fields) {
  RgbaPicture canvas{
      fields.width, fields.height,
      std::vector<uint8_t>(
          4 * static_cast<size_t>(fields.width * fields.height), 0)};
  std::vector<RgbaPicture> frames;
  const WebpFrameFields* disposed = nullptr;
  for (const WebpFrameFields& f : fields.frames) {
    if (disposed != nullptr) {
      for (int y = disposed->top; y < disposed->top + disposed->height; ++y) {
        for (int x = disposed->left; x < disposed->left + disposed->width;
             ++x) {
          std::fill_n(
              &canvas.rgba[4 * (static_cast<size_t>(y) * canvas.width + x)], 4,
              0);
        }
      }
    }
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const uint8_t* src =
            &f.rgba[4 * (static_cast<size_t>(y) * f.width + x)];
        uint8_t* dst =
            &canvas.rgba[4 * (static_cast<size_t>(y + f.top) * canvas.width +
                              x + f.left)];
        // A blended pixel that is fully transparent leaves the canvas as it
        // is; the tests blend no other partial alpha over a drawn canvas,
        // where the blend's rounding is the decoder's own.
        if (!f.blend || src[3] != 0) std::copy_n(src, 4, dst);
      }
    }
    frames.push_back(canvas);
    disposed = f.dispose_to_background ? &f : nullptr;
  }
  return frames;
}

}  // namespace pixtrate::testing
