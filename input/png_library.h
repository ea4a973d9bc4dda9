// SPDX-License-Identifier: MIT
// libpng's functions, for the PNG reader and for the programs that write
// PNG files: opened with the first PNG file read or written, not at start-up
// (input/shared_library.h says why).
#ifndef PIXTRATE_INPUT_PNG_LIBRARY_H_
#define PIXTRATE_INPUT_PNG_LIBRARY_H_

#include <png.h>

#include <csetjmp>

#include "input/shared_library.h"

namespace pixtrate {

#define PIXTRATE_LIBPNG_FUNCTIONS(F) \
  F(png_create_read_struct)          \
  F(png_create_write_struct)         \
  F(png_create_info_struct)          \
  F(png_destroy_read_struct)         \
  F(png_destroy_write_struct)        \
  F(png_set_longjmp_fn)              \
  F(png_longjmp)                     \
  F(png_error)                       \
  F(png_set_user_limits)             \
  F(png_set_keep_unknown_chunks)     \
  F(png_set_chunk_malloc_max)        \
  F(png_set_progressive_read_fn)     \
  F(png_get_progressive_ptr)         \
  F(png_process_data)                \
  F(png_process_data_pause)          \
  F(png_get_IHDR)                    \
  F(png_set_expand)                  \
  F(png_set_palette_to_rgb)          \
  F(png_set_gray_to_rgb)             \
  F(png_set_strip_16)                \
  F(png_set_bgr)                     \
  F(png_set_interlace_handling)      \
  F(png_read_update_info)            \
  F(png_get_color_type)              \
  F(png_set_write_fn)                \
  F(png_get_io_ptr)                  \
  F(png_set_IHDR)                    \
  F(png_write_info)                  \
  F(png_write_row)                   \
  F(png_write_end)

struct Libpng {
  PIXTRATE_LIBPNG_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)

  // What the png_jmpbuf macro expands to.
  jmp_buf& JumpBuffer(png_structp png) const {
    return *png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf));
  }
};

// Null when libpng cannot be loaded.
const Libpng* LoadLibpng();

// The soname it is opened by, for messages.
extern const char* const kLibpngName;

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_PNG_LIBRARY_H_
