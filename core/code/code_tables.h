// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_CODE_TABLES_H_
#define PIXTRATE_CORE_CODE_CODE_TABLES_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/code/code_text.h"
#include "core/options/output_options.h"

namespace pixtrate {

// The name of frame `index` of an animation named `name`: NAME_0, NAME_1...
std::string FrameName(std::string_view name, int index);

// After the frames of an animation (NAME_0 ... NAME_{n-1}, written with
// `options` whose name is NAME): '#define NAME_frame_count n', the table of
// their addresses NAME_frames[] (one per plane: NAME_frames_black...), and
// NAME_delays_ms[], each frame's delay in milliseconds as uint16_t, all in
// the options' storage.
void WriteFrameTables(const OutputOptions& options,
                      const std::vector<unsigned>& delays_ms,
                      CodeTextWriter& out);

// After several pictures: '#define TABLE_count n' and TABLE[], the table of
// their arrays' addresses in order (one per plane: TABLE_black...).
void WritePictureTable(const OutputOptions& options, std::string_view table,
                       const std::vector<std::string>& picture_names,
                       CodeTextWriter& out);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_CODE_TABLES_H_
