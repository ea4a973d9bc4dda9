// SPDX-License-Identifier: MIT
// Decoding a 2000 x 2000 JPEG, PNG, TIFF and JPEG 2000 file through our
// decoders (probe, decode, finish into a zeroed bitmap, as the loader does)
// against the library decoding the same bytes alone. The files are made at
// start-up with the libraries themselves, in a temporary folder.
// Run: build/dev/bench/input_lib_benchmarks --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/picture_files.h"
#include "core/image/raster_image.h"
#include "input/decode_sequence.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WritePng(const fs::path& path, const std::vector<uint8_t>& rgb) {
  FILE* out = std::fopen(path.c_str(), "wb");
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kSide; ++y) {
    png_write_row(png, rgb.data() + static_cast<size_t>(y) * kSide * 3);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

void WriteTiff(const fs::path& path, const std::vector<uint8_t>& rgb) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  for (int y = 0; y < kSide; ++y) {
    TIFFWriteScanline(
        tiff,
        const_cast<uint8_t*>(rgb.data()) + static_cast<size_t>(y) * kSide * 3,
        y, 0);
  }
  TIFFClose(tiff);
}

void WriteJ2k(const fs::path& path, const std::vector<uint8_t>& rgb) {
  opj_image_cmptparm_t params[3] = {};
  for (auto& p : params) {
    p.dx = p.dy = 1;
    p.w = p.h = kSide;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, params, OPJ_CLRSPC_SRGB);
  image->x1 = image->y1 = kSide;
  for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) {
    for (int c = 0; c < 3; ++c) image->comps[c].data[i] = rgb[i * 3 + c];
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 20;  // lossy, as photographs usually are
  parameters.cp_disto_alloc = 1;
  parameters.irreversible = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &parameters, image);
  opj_stream_t* stream =
      opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  opj_start_compress(codec, image, stream);
  opj_encode(codec, stream);
  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
}

struct Files {
  std::vector<uint8_t> jpeg, png, tiff, j2k;
};

const Files& TestFiles() {
  static const Files files = [] {
    char pattern[] = "/tmp/pixtrate-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::vector<uint8_t> rgb = MakeRgb();
    WriteJpeg(dir / "a.jpg", rgb);
    WritePng(dir / "a.png", rgb);
    WriteTiff(dir / "a.tif", rgb);
    WriteJ2k(dir / "a.j2k", rgb);
    Files f{ReadBytes(dir / "a.jpg"), ReadBytes(dir / "a.png"),
            ReadBytes(dir / "a.tif"), ReadBytes(dir / "a.j2k")};
    fs::remove_all(dir);
    return f;
  }();
  return files;
}

// Our side: exactly what the loader does once it has the file's bytes.
void DecodeThroughDecoder(benchmark::State& state, const ImageDecoder& decoder,
                          const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    DecodeOutcome outcome = RunDecoder(decoder, bytes, "bench");
    if (!outcome.image) {
      state.SkipWithError("the file did not load");
      return;
    }
    benchmark::DoNotOptimize(outcome.image->pixels.get());
  }
}

void BM_JpegDecoder(benchmark::State& state) {
  DecodeThroughDecoder(state, kJpegReaderRow, TestFiles().jpeg);
}
void BM_PngDecoder(benchmark::State& state) {
  DecodeThroughDecoder(state, kPngReaderRow, TestFiles().png);
}
void BM_TiffDecoder(benchmark::State& state) {
  DecodeThroughDecoder(state, kTiffReaderRow, TestFiles().tiff);
}
void BM_Jpeg2000Decoder(benchmark::State& state) {
  DecodeThroughDecoder(state, kJpeg2000ReaderRow, TestFiles().j2k);
}

// The libraries alone: the plainest use of each that yields the picture in
// a zeroed buffer of the same size.
void BM_LibjpegAlone(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = TestFiles().jpeg;
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t stride = cinfo.output_width * 3;
    auto* out = static_cast<uint8_t*>(std::calloc(cinfo.output_height, stride));
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = out + cinfo.output_scanline * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}

struct PngReader {
  const std::vector<uint8_t>* bytes;
  size_t offset;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  std::memcpy(out, reader->bytes->data() + reader->offset, count);
  reader->offset += count;
}

void BM_LibpngAlone(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = TestFiles().png;
  for (auto _ : state) {
    PngReader reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &reader, ReadPngBytes);
    png_read_info(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    auto* out = static_cast<uint8_t*>(std::calloc(height, stride));
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, out + y * stride, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}

void BM_LibtiffAlone(benchmark::State& state) {
  // libtiff's own way in from memory is a file; a memory-backed temporary
  // file (in /dev/shm) keeps the comparison to the decoding itself.
  const std::vector<uint8_t>& bytes = TestFiles().tiff;
  const fs::path path = "/dev/shm/pixtrate-bench.tif";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "rm");
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    auto* raster = static_cast<uint32_t*>(
        std::calloc(static_cast<size_t>(width) * height, 4));
    TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_BOTLEFT,
                              0);
    TIFFClose(tiff);
    benchmark::DoNotOptimize(raster);
    std::free(raster);
  }
  fs::remove(path);
}

struct J2kReader {
  const std::vector<uint8_t>* bytes;
  size_t offset;
};

OPJ_SIZE_T ReadJ2kBytes(void* out, OPJ_SIZE_T count, void* user) {
  auto* reader = static_cast<J2kReader*>(user);
  const size_t left = reader->bytes->size() - reader->offset;
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = count < left ? count : left;
  std::memcpy(out, reader->bytes->data() + reader->offset, n);
  reader->offset += n;
  return n;
}

OPJ_OFF_T SkipJ2kBytes(OPJ_OFF_T count, void* user) {
  auto* reader = static_cast<J2kReader*>(user);
  const OPJ_OFF_T left =
      static_cast<OPJ_OFF_T>(reader->bytes->size() - reader->offset);
  const OPJ_OFF_T n = count < left ? count : left;
  reader->offset += static_cast<size_t>(n);
  return n;
}

OPJ_BOOL SeekJ2kBytes(OPJ_OFF_T position, void* user) {
  auto* reader = static_cast<J2kReader*>(user);
  if (position < 0 || static_cast<size_t>(position) > reader->bytes->size()) {
    return OPJ_FALSE;
  }
  reader->offset = static_cast<size_t>(position);
  return OPJ_TRUE;
}

void BM_OpenjpegAlone(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = TestFiles().j2k;
  for (auto _ : state) {
    J2kReader reader{&bytes, 0};
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_stream_t* stream =
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_user_data(stream, &reader, nullptr);
    opj_stream_set_user_data_length(stream, bytes.size());
    opj_stream_set_read_function(stream, ReadJ2kBytes);
    opj_stream_set_skip_function(stream, SkipJ2kBytes);
    opj_stream_set_seek_function(stream, SeekJ2kBytes);
    opj_image_t* image = nullptr;
    if (!opj_read_header(stream, codec, &image) ||
        !opj_decode(codec, stream, image) ||
        !opj_end_decompress(codec, stream)) {
      state.SkipWithError("OpenJPEG failed");
    }
    // The zeroed bitmap every caller needs, as in the other baselines; with
    // the planes still held, as a caller copying from them has it. Its
    // allocation changes how glibc reuses the planes' memory, which alone
    // costs up to 100 ms here.
    auto* out = static_cast<uint8_t*>(std::calloc(
        image->y1 - image->y0, StrideFor(image->x1 - image->x0, 24)));
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(image->comps[0].data);
    std::free(out);
    opj_image_destroy(image);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
  }
}

BENCHMARK(BM_JpegDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg2000Decoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenjpegAlone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate
