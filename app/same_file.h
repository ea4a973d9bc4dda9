// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_SAME_FILE_H_
#define PIXTRATE_APP_SAME_FILE_H_

#include <optional>
#include <span>
#include <string>

namespace pixtrate {

// The first of `inputs` that is the very file `output` names (the same
// device and inode, through any path, symbolic link or hard link), or
// nullptr. Writing the output would replace that input. An output that does
// not exist yet, or that is no regular file (a terminal, a pipe, /dev/null),
// is none of them: writing it destroys nothing.
const std::string* SameFileAsAny(const std::string& output,
                                 std::span<const std::string> inputs);

// The usage error of a command whose -o names one of its inputs, as one
// line without the program's name, or empty when -o is absent or names none
// of them. The commands refuse such an output before reading anything.
std::string OutputOverInputProblem(const std::optional<std::string>& output,
                                   std::span<const std::string> inputs);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_SAME_FILE_H_
