// SPDX-License-Identifier: MIT
// JPEG files through libjpeg-turbo's libjpeg 6b interface, from the bytes in
// memory. Greyscale and colour files give 24-bit pictures; CMYK and YCCK files
// are converted to RGB. libjpeg is opened with the first JPEG file.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "input/picture_limits.h"
#include "input/reader_table.h"
#include "input/shared_library.h"

namespace pixtrate {
namespace {

#define PIXTRATE_LIBJPEG_FUNCTIONS(F) \
  F(jpeg_std_error)                   \
  F(jpeg_CreateDecompress)            \
  F(jpeg_destroy_decompress)          \
  F(jpeg_resync_to_restart)           \
  F(jpeg_read_header)                 \
  F(jpeg_calc_output_dimensions)      \
  F(jpeg_start_decompress)            \
  F(jpeg_read_scanlines)              \
  F(jpeg_finish_decompress)

struct Libjpeg {
  PIXTRATE_LIBJPEG_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};

const Libjpeg* LoadLibjpeg() {
  static const Libjpeg* const functions = LoadFunctions<Libjpeg>(
      PIXTRATE_LIBJPEG, [](const SharedLibrary& library, Libjpeg& table) {
        return PIXTRATE_LIBJPEG_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

// A progressive file of thousands of tiny scans costs a full pass over the
// coefficients for each scan; real encoders write a dozen or so.
constexpr int kMaxScans = 500;

constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

struct JpegData : DecoderData {
  const Libjpeg* jpeg = nullptr;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error_manager{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  jmp_buf jump{};
  bool created = false;
  bool cut_short = false;  // the source had to end the data itself
  bool cmyk = false;
  bool inverted_cmyk = false;   // Adobe's files store ink as 255 - value
  JSAMPLE* cmyk_row = nullptr;  // one row of four samples per pixel

  ~JpegData() override {
    if (created) jpeg->jpeg_destroy_decompress(&cinfo);
    std::free(cmyk_row);
  }
};

JpegData* DataOf(j_common_ptr cinfo) {
  return static_cast<JpegData*>(cinfo->client_data);
}

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  std::longjmp(DataOf(cinfo)->jump, 1);
}

// What libjpeg's last error says about a file it refused: the variants it
// does not read are named, anything else is a bad header.
LoadFailure RefusalOf(const jpeg_error_mgr& error) {
  switch (error.msg_code) {
    case JERR_BAD_PRECISION:
      return LoadFailure::Unsupported(
          error.msg_parm.i[0] == 12
              ? "12-bit JPEG: not supported"
              : "JPEG of other than 8-bit samples: not supported");
    case JERR_SOF_UNSUPPORTED:
      // SOF3, SOF7, SOF11 and SOF15 are the lossless processes; the other
      // markers libjpeg refuses here are hierarchical.
      return LoadFailure::Unsupported((error.msg_parm.i[0] & 3) == 3
                                          ? "lossless JPEG: not supported"
                                          : "hierarchical JPEG: not supported");
    default:
      return LoadFailure::kBadHeader;
  }
}

// libjpeg's messages are not ours to print: a failed load gives one line of
// our own, a partial one none. Errors jump back through JumpBack.
void EmitMessage(j_common_ptr, int) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The whole file is handed over at once, so a request for more means the file
// is cut short: an end-of-image marker lets libjpeg finish with what it has.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  DataOf(reinterpret_cast<j_common_ptr>(cinfo))->cut_short = true;
  cinfo->src->next_input_byte = kEndOfImage;
  cinfo->src->bytes_in_buffer = sizeof(kEndOfImage);
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  if (static_cast<size_t>(count) > source->bytes_in_buffer) {
    FillInputBuffer(cinfo);
    return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void CheckScanCount(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) {
    ERREXIT(cinfo, JERR_NOT_COMPILED);
  }
}

// Everything from here to the library calls holds no object with a
// destructor: a longjmp out of libjpeg skips destructors.
bool ReadHeader(DecodeState& state, JpegData* data) {
  const Libjpeg& jpeg = *data->jpeg;
  jpeg_decompress_struct* cinfo = &data->cinfo;
  if (setjmp(data->jump)) return false;
  // What the jpeg_create_decompress macro expands to.
  jpeg.jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof *cinfo);
  data->created = true;
  cinfo->client_data = data;
  cinfo->progress = &data->progress;
  data->progress.progress_monitor = CheckScanCount;
  data->source.init_source = InitSource;
  data->source.fill_input_buffer = FillInputBuffer;
  data->source.skip_input_data = SkipInputData;
  data->source.resync_to_restart = jpeg.jpeg_resync_to_restart;
  data->source.term_source = TermSource;
  data->source.next_input_byte = state.bytes.data();
  data->source.bytes_in_buffer = state.bytes.size();
  cinfo->src = &data->source;

  if (jpeg.jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!AcceptPictureSize(state, cinfo->image_width, cinfo->image_height)) {
    return false;
  }
  cinfo->dct_method = JDCT_ISLOW;
  switch (cinfo->jpeg_color_space) {
    case JCS_CMYK:
    case JCS_YCCK:
      // libjpeg turns YCCK into CMYK; the RGB conversion is ours.
      cinfo->out_color_space = JCS_CMYK;
      data->cmyk = true;
      data->inverted_cmyk = cinfo->saw_Adobe_marker;
      break;
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      // Samples arrive in the target's blue, green, red order; grey values
      // are repeated in all three channels.
      cinfo->out_color_space = JCS_EXT_BGR;
      break;
    default:
      state.failure = LoadFailure::Unsupported(
          "JPEG of an unknown colour space: not supported");
      return false;
  }
  jpeg.jpeg_calc_output_dimensions(cinfo);
  if (data->cmyk) {
    data->cmyk_row = static_cast<JSAMPLE*>(
        std::malloc(static_cast<size_t>(cinfo->output_width) * 4));
    if (data->cmyk_row == nullptr) {
      state.failure = LoadFailure::kNoMemory;
      return false;
    }
  }
  jpeg.jpeg_start_decompress(cinfo);
  return true;
}

void CmykRowToBgr(const JSAMPLE* cmyk, uint8_t* bgr, JDIMENSION width,
                  bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // With inverted values, c * k / 255 is (1 - C)(1 - K) in 0..255.
    bgr[0] = static_cast<uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// Rows come top row first; each is reported as soon as it is written.
bool ReadRows(JpegData* data, const DecodeState& state, uint8_t* pixels,
              size_t stride, int flags) {
  const Libjpeg& jpeg = *data->jpeg;
  jpeg_decompress_struct* cinfo = &data->cinfo;
  if (setjmp(data->jump)) return false;
  const int height = static_cast<int>(cinfo->output_height);
  while (cinfo->output_scanline < cinfo->output_height) {
    uint8_t* row = TargetRow(pixels, stride, height,
                             static_cast<int>(cinfo->output_scanline), flags);
    JSAMPROW sample_row = data->cmyk ? data->cmyk_row : row;
    if (jpeg.jpeg_read_scanlines(cinfo, &sample_row, 1) != 1) return false;
    if (data->cmyk) {
      CmykRowToBgr(data->cmyk_row, row, cinfo->output_width,
                   data->inverted_cmyk);
    }
    state.RowsFinished(static_cast<int>(cinfo->output_scanline));
  }
  jpeg.jpeg_finish_decompress(cinfo);
  return !data->cut_short;
}

bool ProbeJpeg(DecodeState& state) {
  if (state.bytes.size() < 3 || state.bytes[0] != 0xFF ||
      state.bytes[1] != 0xD8) {
    return false;
  }
  const Libjpeg* jpeg = LoadLibjpeg();
  if (jpeg == nullptr) {
    state.failure = LoadFailure::Unsupported(
        "JPEG: its library " PIXTRATE_LIBJPEG " cannot be loaded");
    return false;
  }
  auto data = std::make_unique<JpegData>();
  data->jpeg = jpeg;
  data->cinfo.err = jpeg->jpeg_std_error(&data->error_manager);
  data->error_manager.error_exit = JumpBack;
  data->error_manager.emit_message = EmitMessage;
  if (!ReadHeader(state, data.get())) {
    if (state.failure == LoadFailure::kNone) {
      state.failure = RefusalOf(data->error_manager);
    }
    return false;
  }
  state.width = static_cast<int>(data->cinfo.output_width);
  state.height = static_cast<int>(data->cinfo.output_height);
  state.depth = 24;
  state.source_depth = 8 * data->cinfo.output_components;
  state.data = std::move(data);
  return true;
}

bool DecodeJpeg(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  auto* data = static_cast<JpegData*>(state.data.get());
  if (data == nullptr) return false;
  if (!ReadRows(data, state, pixels, stride, flags)) {
    state.failure = LoadFailure::kUnreadable;
    return false;
  }
  return true;
}

void FinishJpeg(DecodeState& state) { state.data.reset(); }

constexpr ReaderOperations kJpegOperations{ProbeJpeg, DecodeJpeg, FinishJpeg};

}  // namespace

const ImageDecoder kJpegReaderRow{
    .name = "JPEG",
    .description = "baseline or progressive JPEG of 8-bit samples",
    .suffixes = "jpg jpeg",
    .mime_types = "image/jpeg",
    .OpenFrames = nullptr,
    .operations = &kJpegOperations};

}  // namespace pixtrate
