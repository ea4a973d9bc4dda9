// SPDX-License-Identifier: MIT
// The rules between the options, and every option's names: what the
// command line and the window need to check and show the user's choices.
// It brings the tables of the formats, the dithering methods and the
// layouts, and the rules of array names, together, so that those who show
// the options include this alone.
#ifndef PIXTRATE_CORE_CODE_OPTION_RULES_H_
#define PIXTRATE_CORE_CODE_OPTION_RULES_H_

#include <string>

#include "core/code/array_layouts.h"
#include "core/code/array_name.h"
#include "core/convert/dither_methods.h"
#include "core/convert/pixel_formats.h"
#include "core/options/output_options.h"

namespace pixtrate {

// Why the options cannot be used together, naming the two that clash as
// the command line spells them ("--layout pages does not suit --format
// grey4, which takes msb-rows or xbm"), or an adjustment outside its
// range, or empty. The threshold and the tone are not among them: the
// formats that do not use them pass them over.
std::string OptionsProblem(const OutputOptions& options);

// Makes `format` the format of `options`, and what it does not take
// follows: a layout it does not allow becomes its default, a dithering
// method it does not take none, and inversion off where it takes none.
void ChooseFormat(OutputOptions& options, PixelFormat format);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_OPTION_RULES_H_
