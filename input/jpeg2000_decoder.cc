// SPDX-License-Identifier: MIT
// JPEG 2000 through OpenJPEG 2.5, from the bytes in memory: raw codestreams
// of three or four components, and JP2 files (the codestream in boxes, with
// its colour space, palette and channel definitions, which OpenJPEG
// applies) of one to four: grey, grey and alpha, RGB, RGB and alpha, as
// opj_decompress writes them. The codestream is decoded in the probe; the
// decode step copies the planes. OpenJPEG is opened with the first file.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "input/jpeg2000_tile_parts.h"
#include "input/picture_limits.h"
#include "input/reader_table.h"
#include "input/shared_library.h"

namespace pixtrate {
namespace {

#define PIXTRATE_LIBOPENJP2_FUNCTIONS(F) \
  F(opj_create_decompress)               \
  F(opj_destroy_codec)                   \
  F(opj_set_info_handler)                \
  F(opj_set_warning_handler)             \
  F(opj_set_error_handler)               \
  F(opj_set_default_decoder_parameters)  \
  F(opj_setup_decoder)                   \
  F(opj_decoder_set_strict_mode)         \
  F(opj_stream_create)                   \
  F(opj_stream_destroy)                  \
  F(opj_stream_set_user_data)            \
  F(opj_stream_set_user_data_length)     \
  F(opj_stream_set_read_function)        \
  F(opj_stream_set_skip_function)        \
  F(opj_stream_set_seek_function)        \
  F(opj_read_header)                     \
  F(opj_decode)                          \
  F(opj_end_decompress)                  \
  F(opj_image_destroy)

struct Libopenjp2 {
  PIXTRATE_LIBOPENJP2_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};

const Libopenjp2* LoadLibopenjp2() {
  static const Libopenjp2* const functions = LoadFunctions<Libopenjp2>(
      PIXTRATE_LIBOPENJP2, [](const SharedLibrary& library, Libopenjp2& table) {
        return PIXTRATE_LIBOPENJP2_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

// OpenJPEG's functions once the probe has loaded them.
const Libopenjp2& Openjp2() { return *LoadLibopenjp2(); }

// Start of codestream followed by the image and tile size marker; JP2 files
// start with their signature box.
constexpr uint8_t kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint8_t kJp2Signature[12] = {0,   0,   0,    0x0C, 'j',  'P',
                                       ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

struct MemoryStream {
  const uint8_t* bytes = nullptr;
  OPJ_UINT64 size = 0;
  OPJ_UINT64 offset = 0;
};

struct Jpeg2000Data : DecoderData {
  opj_image_t* image = nullptr;

  ~Jpeg2000Data() override {
    if (image != nullptr) Openjp2().opj_image_destroy(image);
  }
};

// Owns what only the probe needs.
struct ProbeResources {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  // The file with overlong tile-parts' lengths mended, where it has any.
  std::vector<uint8_t> mended;

  ~ProbeResources() {
    if (image != nullptr) Openjp2().opj_image_destroy(image);
    if (stream != nullptr) Openjp2().opj_stream_destroy(stream);
    if (codec != nullptr) Openjp2().opj_destroy_codec(codec);
  }
};

OPJ_SIZE_T ReadMemory(void* out, OPJ_SIZE_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  const OPJ_UINT64 left = stream->size - stream->offset;
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);  // end of stream
  const OPJ_SIZE_T n = count < left ? count : static_cast<OPJ_SIZE_T>(left);
  std::memcpy(out, stream->bytes + stream->offset, n);
  stream->offset += n;
  return n;
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  if (count < 0) {
    const OPJ_UINT64 back = static_cast<OPJ_UINT64>(-count);
    if (back > stream->offset) return -1;
    stream->offset -= back;
    return count;
  }
  const OPJ_UINT64 left = stream->size - stream->offset;
  const OPJ_UINT64 n =
      std::min<OPJ_UINT64>(static_cast<OPJ_UINT64>(count), left);
  stream->offset += n;
  return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL SeekMemory(OPJ_OFF_T position, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  if (position < 0 || static_cast<OPJ_UINT64>(position) > stream->size) {
    return OPJ_FALSE;
  }
  stream->offset = static_cast<OPJ_UINT64>(position);
  return OPJ_TRUE;
}

// OpenJPEG's messages are not wanted anywhere.
void Quiet(const char*, void*) {}

// Whether the components make a picture: raw codestreams carry no colour
// space, so only three or four components are read as RGB (and alpha); a
// JP2 file says what its components are.
LoadFailure CheckComponents(const opj_image_t& image, bool boxes) {
  if (!boxes) {
    if (image.numcomps == 3 || image.numcomps == 4) return LoadFailure::kNone;
    return LoadFailure::Unsupported(
        "JPEG 2000 codestream of other than 3 or 4 components: not supported");
  }
  if (image.numcomps < 1 || image.numcomps > 4) {
    return LoadFailure::Unsupported(
        "JPEG 2000 file of more than 4 components: not supported");
  }
  // OpenJPEG leaves these in their own colour space, which opj_decompress
  // converts through colour tables of its own.
  if (image.color_space == OPJ_CLRSPC_SYCC ||
      image.color_space == OPJ_CLRSPC_EYCC ||
      image.color_space == OPJ_CLRSPC_CMYK) {
    return LoadFailure::Unsupported(
        "JPEG 2000 file in a YCC or CMYK colour space: not supported");
  }
  return LoadFailure::kNone;
}

bool DecodeCodestream(DecodeState& state, ProbeResources& r,
                      MemoryStream& memory, bool boxes) {
  r.codec =
      Openjp2().opj_create_decompress(boxes ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (r.codec == nullptr) return false;
  Openjp2().opj_set_info_handler(r.codec, Quiet, nullptr);
  Openjp2().opj_set_warning_handler(r.codec, Quiet, nullptr);
  Openjp2().opj_set_error_handler(r.codec, Quiet, nullptr);
  opj_dparameters_t parameters;
  Openjp2().opj_set_default_decoder_parameters(
      &parameters);  // all layers, full size
  if (!Openjp2().opj_setup_decoder(r.codec, &parameters)) return false;
  // In its strict mode OpenJPEG refuses a codestream that is cut short, even
  // one that lacks only its end marker; outside it, it decodes what is there
  // and the rest of the picture stays 0, as for any decode that stops early.
  if (!Openjp2().opj_decoder_set_strict_mode(r.codec, OPJ_FALSE)) return false;

  r.stream = Openjp2().opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (r.stream == nullptr) return false;
  Openjp2().opj_stream_set_user_data(r.stream, &memory, nullptr);
  Openjp2().opj_stream_set_user_data_length(r.stream, memory.size);
  Openjp2().opj_stream_set_read_function(r.stream, ReadMemory);
  Openjp2().opj_stream_set_skip_function(r.stream, SkipMemory);
  Openjp2().opj_stream_set_seek_function(r.stream, SeekMemory);

  if (!Openjp2().opj_read_header(r.stream, r.codec, &r.image)) {
    state.failure = LoadFailure::kBadHeader;
    return false;
  }
  const opj_image_t* image = r.image;
  state.failure = CheckComponents(*image, boxes);
  if (state.failure != LoadFailure::kNone) return false;
  if (image->x1 <= image->x0 || image->y1 <= image->y0) {
    state.failure = LoadFailure::kBadHeader;
    return false;
  }
  if (!AcceptPictureSize(state, image->x1 - image->x0, image->y1 - image->y0)) {
    return false;
  }
  if (!Openjp2().opj_decode(r.codec, r.stream, r.image) ||
      !Openjp2().opj_end_decompress(r.codec, r.stream)) {
    state.failure = LoadFailure::kBadHeader;
    return false;
  }
  // A JP2 file's colour space is known for certain only once it is
  // decoded, after its palette and channel definitions are applied.
  state.failure = CheckComponents(*image, boxes);
  return state.failure == LoadFailure::kNone;
}

// Both readers' probe: `boxes` for JP2 files, else raw codestreams.
bool Probe(DecodeState& state, bool boxes) {
  if (LoadLibopenjp2() == nullptr) {
    state.failure = LoadFailure::Unsupported(
        boxes ? "JPEG 2000: its library " PIXTRATE_LIBOPENJP2
                " cannot be loaded"
              : "JPEG 2000 codestream: its library " PIXTRATE_LIBOPENJP2
                " cannot be loaded");
    return false;
  }
  ProbeResources resources;
  MemoryStream memory{state.bytes.data(), state.bytes.size(), 0};
  const std::vector<OverlongTilePart> overlong =
      FindOverlongTileParts(state.bytes);
  if (!overlong.empty()) {
    resources.mended.assign(state.bytes.begin(), state.bytes.end());
    for (const OverlongTilePart& part : overlong) {
      for (int i = 0; i < 4; ++i) {
        resources.mended[part.offset + i] =
            static_cast<uint8_t>(part.length >> (24 - 8 * i));
      }
    }
    memory.bytes = resources.mended.data();
  }
  if (!DecodeCodestream(state, resources, memory, boxes)) return false;
  const opj_image_t* image = resources.image;
  state.width = static_cast<int>(image->x1 - image->x0);
  state.height = static_cast<int>(image->y1 - image->y0);
  // Grey becomes RGB; a second or fourth component is alpha.
  state.depth = image->numcomps % 2 == 0 ? 32 : 24;
  state.source_depth = 8 * static_cast<int>(image->numcomps);
  auto data = std::make_unique<Jpeg2000Data>();
  data->image = std::exchange(resources.image, nullptr);
  state.data = std::move(data);
  return true;
}

bool ProbeCodestream(DecodeState& state) {
  if (state.bytes.size() < 5 ||
      std::memcmp(state.bytes.data(), kCodestreamStart, 4) != 0) {
    return false;
  }
  return Probe(state, /*boxes=*/false);
}

bool ProbeJp2(DecodeState& state) {
  if (state.bytes.size() < sizeof kJp2Signature ||
      std::memcmp(state.bytes.data(), kJp2Signature, sizeof kJp2Signature) !=
          0) {
    return false;
  }
  return Probe(state, /*boxes=*/true);
}

// Brings a sample of any precision to 0..255: signed samples are offset by
// half their range, wider samples keep their top 8 bits, narrower ones are
// scaled up so that their largest value is 255.
struct SampleScale {
  int64_t offset = 0;
  int64_t max = 255;
  int shift = 0;
  bool widen = false;

  explicit SampleScale(const opj_image_comp_t& comp) {
    const int precision =
        static_cast<int>(std::clamp<OPJ_UINT32>(comp.prec, 1, 31));
    max = (int64_t{1} << precision) - 1;
    if (comp.sgnd) offset = int64_t{1} << (precision - 1);
    if (precision > 8) shift = precision - 8;
    widen = precision < 8;
  }
  uint8_t operator()(OPJ_INT32 sample) const {
    const int64_t v = std::clamp<int64_t>(sample + offset, 0, max);
    return static_cast<uint8_t>(widen ? v * 255 / max : v >> shift);
  }
};

// One component as the copy reads it: a subsampled component has a column
// and a row of its own for each picture column and row, its samples sitting
// at multiples of dx and dy on the reference grid.
struct ComponentReader {
  const opj_image_comp_t* comp = nullptr;
  SampleScale scale;
  int channel = 0;
  bool full_size = true;
  bool plain_8_bit = false;  // unsigned 8-bit samples, copied as they are
  std::vector<OPJ_UINT32> columns;

  ComponentReader(const opj_image_t& image, const opj_image_comp_t& c,
                  int target_channel, int width, int height)
      : comp(&c), scale(c), channel(target_channel) {
    full_size = c.dx == 1 && c.dy == 1 &&
                c.w == static_cast<OPJ_UINT32>(width) &&
                c.h == static_cast<OPJ_UINT32>(height);
    plain_8_bit = full_size && c.prec == 8 && !c.sgnd;
    if (full_size) return;
    columns.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
      const int64_t column =
          static_cast<int64_t>((image.x0 + static_cast<OPJ_UINT32>(x)) / c.dx) -
          c.x0;
      columns[static_cast<size_t>(x)] = static_cast<OPJ_UINT32>(
          std::clamp<int64_t>(column, 0, int64_t{c.w} - 1));
    }
  }

  const OPJ_INT32* Row(const opj_image_t& image, int y) const {
    int64_t row = y;
    if (!full_size) {
      row = static_cast<int64_t>((image.y0 + static_cast<OPJ_UINT32>(y)) /
                                 comp->dy) -
            comp->y0;
      row = std::clamp<int64_t>(row, 0, int64_t{comp->h} - 1);
    }
    return comp->data + static_cast<size_t>(row) * comp->w;
  }

  void CopyRow(const OPJ_INT32* samples, uint8_t* out, int width,
               int bytes_per_pixel) const {
    out += channel;
    if (plain_8_bit) {
      for (int x = 0; x < width; ++x, out += bytes_per_pixel) {
        *out = static_cast<uint8_t>(std::clamp<OPJ_INT32>(samples[x], 0, 255));
      }
    } else if (full_size) {
      for (int x = 0; x < width; ++x, out += bytes_per_pixel) {
        *out = scale(samples[x]);
      }
    } else {
      for (int x = 0; x < width; ++x, out += bytes_per_pixel) {
        *out = scale(samples[columns[static_cast<size_t>(x)]]);
      }
    }
  }
};

bool DecodeJpeg2000(DecodeState& state, uint8_t* pixels, size_t stride,
                    int flags) {
  auto* data = static_cast<Jpeg2000Data*>(state.data.get());
  if (data == nullptr || data->image == nullptr) return false;
  const opj_image_t& image = *data->image;
  // Components 0, 1, 2, 3 are red, green, blue, alpha, or of one or two
  // components grey and alpha; the target stores blue, green, red, alpha.
  static constexpr int kColourChannels[4] = {2, 1, 0, 3};
  const bool grey = image.numcomps <= 2;
  std::vector<ComponentReader> readers;
  for (OPJ_UINT32 c = 0; c < image.numcomps && c < 4; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.dx == 0 ||
        comp.dy == 0) {
      continue;  // left black (and transparent)
    }
    if (grey && c == 0) {
      for (int channel = 0; channel < 3; ++channel) {
        readers.emplace_back(image, comp, channel, state.width, state.height);
      }
      continue;
    }
    readers.emplace_back(image, comp, grey ? 3 : kColourChannels[c],
                         state.width, state.height);
  }
  // Row by row, all components at once, so the target is walked once.
  const int bytes_per_pixel = state.depth / 8;
  for (int y = 0; y < state.height; ++y) {
    uint8_t* out = TargetRow(pixels, stride, state.height, y, flags);
    for (const ComponentReader& reader : readers) {
      reader.CopyRow(reader.Row(image, y), out, state.width, bytes_per_pixel);
    }
  }
  return true;
}

void FinishJpeg2000(DecodeState& state) { state.data.reset(); }

constexpr ReaderOperations kJpeg2000Operations{ProbeCodestream, DecodeJpeg2000,
                                               FinishJpeg2000};
constexpr ReaderOperations kJp2Operations{ProbeJp2, DecodeJpeg2000,
                                          FinishJpeg2000};

}  // namespace

const ImageDecoder kJpeg2000ReaderRow{
    .name = "JPEG 2000 codestream",
    .description = "raw JPEG 2000 codestream of 3 or 4 components",
    .suffixes = "j2k j2c",
    .mime_types = "image/x-jp2-codestream",
    .OpenFrames = nullptr,
    .operations = &kJpeg2000Operations};
const ImageDecoder kJp2ReaderRow{
    .name = "JPEG 2000",
    .description = "JPEG 2000 file (JP2) of 1 to 4 components",
    .suffixes = "jp2",
    .mime_types = "image/jp2",
    .OpenFrames = nullptr,
    .operations = &kJp2Operations};

}  // namespace pixtrate
