// SPDX-License-Identifier: MIT
#include "input/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/memory_block.h"
#include "input/decode_sequence.h"
#include "input/decoder_registry.h"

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

// The built-in readers of the reader table, then the registered decoders.
std::vector<const ImageDecoder*> ReadersInOrder() {
  const auto built_in = ReaderTable().first(kBuiltInReaders);
  const auto registered = DecoderRegistry::Instance().Decoders();
  std::vector<const ImageDecoder*> readers(built_in.begin(), built_in.end());
  readers.insert(readers.end(), registered.begin(), registered.end());
  return readers;
}

}  // namespace

std::vector<std::string_view> ReaderOrder() {
  std::vector<std::string_view> names;
  for (const ImageDecoder* reader : ReadersInOrder()) {
    names.push_back(reader->name);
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
  for (const ImageDecoder* reader : ReadersInOrder()) {
    DecodeOutcome outcome = RunDecoder(*reader, bytes, path);
    if (!outcome.accepted) {
      NoteFailure(outcome.failure, &kept);
      continue;
    }
    // A decode that stopped early still loads: its reason is no failure.
    *failure = outcome.image ? LoadFailure::kNone : outcome.failure;
    return std::move(outcome.image);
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
