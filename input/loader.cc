#include "input/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/memory_block.h"
#include "input/bmp_reader.h"
#include "input/decoder_registry.h"
#include "input/ico_reader.h"
#include "input/picture_limits.h"

namespace pixtrate {
namespace {

// The file's bytes, read once and shared by every reader. Not zeroed: every
// byte is overwritten by the read. A large file goes into a picture block,
// for its large pages: touching fresh 4 KiB pages one by one as the read
// fills them costs a fault each, which on some machines takes as long as
// the copy itself.
class FileBytes {
 public:
  bool Allocate(size_t capacity) {
    memory_.reset(AllocateUnfilledBlock(capacity));
    return memory_ != nullptr;
  }
  uint8_t* data() { return memory_.get(); }
  size_t size = 0;
  std::span<const uint8_t> span() const { return {memory_.get(), size}; }

 private:
  BlockMemory memory_;
};

LoadFailure ReadWholeFile(const std::string& path, FileBytes* file) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? LoadFailure::kNotFound
                                               : LoadFailure::kUnreadable;
  }
  struct stat info {};
  LoadFailure result = LoadFailure::kNone;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result = LoadFailure::kUnreadable;
  } else {
    const size_t size = static_cast<size_t>(info.st_size);
    if (!file->Allocate(size)) {
      result = LoadFailure::kNoMemory;
    } else {
      while (file->size < size) {
        const ssize_t got =
            read(fd, file->data() + file->size, size - file->size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          result = LoadFailure::kUnreadable;
          break;
        }
        if (got == 0) break;  // the file shrank: read what is there
        file->size += static_cast<size_t>(got);
      }
    }
  }
  close(fd);
  return result;
}

// A refusal that knows more than "not mine" wins over one that does not.
void NoteFailure(LoadFailure seen, LoadFailure* kept) {
  if (seen != LoadFailure::kNone && seen != LoadFailure::kNotRecognised &&
      *kept == LoadFailure::kNotRecognised) {
    *kept = seen;
  }
}

// Runs the decoder that accepted the file: a zeroed target of the probe's
// size, then the decode, whose result does not matter.
std::optional<RasterImage> DecodeAccepted(DecodeState& state,
                                          LoadFailure* failure) {
  const ImageDecoder& decoder = *state.decoder;
  std::optional<RasterImage> image;
  const LoadFailure size =
      CheckPictureSize(static_cast<uint64_t>(std::max(state.width, 0)),
                       static_cast<uint64_t>(std::max(state.height, 0)));
  if (size != LoadFailure::kNone || (state.depth != 24 && state.depth != 32)) {
    *failure = size != LoadFailure::kNone ? size : LoadFailure::kBadHeader;
  } else {
    PixelLayout layout;
    PixelMemory pixels =
        AllocatePixels(state.width, state.height, state.depth, &layout);
    if (!pixels) {
      *failure = LoadFailure::kNoMemory;
    } else {
      decoder.DecodeImage(state, pixels.get(), layout.stride, RowsBottomUp);
      image.emplace();
      image->pixels = std::move(pixels);
      image->width = static_cast<int16_t>(state.width);
      image->height = static_cast<int16_t>(state.height);
      image->depth = static_cast<uint8_t>(state.depth);
      image->source_depth = static_cast<uint8_t>(state.source_depth);
    }
  }
  decoder.FinishDecode(state);
  return image;
}

// The readers of our own, tried before the registered decoders: BMP and icon
// files have firm signatures. The decoders follow in the order in which they
// were registered, TGA, which has no signature, last of all. This table and
// EnableAllDecoders are the only places that state the order.
struct OwnReader {
  std::string_view name;
  std::optional<RasterImage> (*read)(std::span<const uint8_t> bytes,
                                     LoadFailure* failure);
};
constexpr OwnReader kOwnReaders[] = {{"BMP", ReadBmpFile},
                                     {"ICO", ReadIconFile}};

}  // namespace

std::vector<std::string_view> ReaderOrder() {
  std::vector<std::string_view> names;
  for (const OwnReader& reader : kOwnReaders) names.push_back(reader.name);
  for (const ImageDecoder* decoder : DecoderRegistry::Instance().Decoders()) {
    names.push_back(decoder->name);
  }
  return names;
}

std::optional<RasterImage> LoadImage(const std::string& path,
                                     LoadFailure* failure) {
  LoadFailure ignored;
  if (failure == nullptr) failure = &ignored;
  FileBytes file;
  *failure = ReadWholeFile(path, &file);
  if (*failure != LoadFailure::kNone) return std::nullopt;
  return LoadImageBytes(file.span(), path, failure);
}

std::optional<RasterImage> LoadImageBytes(std::span<const uint8_t> bytes,
                                          const std::string& path,
                                          LoadFailure* failure) {
  LoadFailure ignored;
  if (failure == nullptr) failure = &ignored;
  LoadFailure kept = LoadFailure::kNotRecognised;
  for (const OwnReader& reader : kOwnReaders) {
    LoadFailure seen = LoadFailure::kNone;
    if (std::optional<RasterImage> image = reader.read(bytes, &seen)) {
      *failure = LoadFailure::kNone;
      return image;
    }
    NoteFailure(seen, &kept);
  }
  for (const ImageDecoder* decoder : DecoderRegistry::Instance().Decoders()) {
    DecodeState state;
    state.path = path;
    state.bytes = bytes;
    if (!decoder->ProbeImage(state)) {
      NoteFailure(state.failure, &kept);
      continue;
    }
    state.decoder = decoder;
    std::optional<RasterImage> image = DecodeAccepted(state, failure);
    if (image) *failure = LoadFailure::kNone;
    return image;
  }
  *failure = kept;
  return std::nullopt;
}

NativeImage LoadImageFile(ImageTable& table, ImageId slot,
                          const std::string& path, LoadFailure* failure) {
  table.ReleaseImage(slot);
  std::optional<RasterImage> image = LoadImage(path, failure);
  if (!image || !table.Store(slot, std::move(*image))) return {};
  return table.NativeImageHandle(slot);
}

std::string_view DescribeLoadFailure(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::kNone:
      return "no failure";
    case LoadFailure::kNotFound:
      return "file not found";
    case LoadFailure::kUnreadable:
      return "unreadable";
    case LoadFailure::kNotRecognised:
      return "not a recognised image";
    case LoadFailure::kBadHeader:
      return "invalid image header";
    case LoadFailure::kUnsupported:
      return "unsupported image variant";
    case LoadFailure::kTooLarge:
      return "too large";
    case LoadFailure::kNoMemory:
      return "out of memory";
  }
  return "unknown failure";
}

}  // namespace pixtrate
