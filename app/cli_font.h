// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_FONT_H_
#define PIXTRATE_APP_CLI_FONT_H_

#include <optional>
#include <span>
#include <string>

namespace pixtrate {

// pixtrate-cli font FONT_FILE [OPTIONS]: the font's code for the layout
// asked for. `args` are the arguments after "font"; returns the exit
// status, after the messages.
int RunFont(std::span<const char* const> args);

// What `info` prints of a font file (family, style, format, scalable or
// its strikes, glyph count), or nullopt when FreeType does not take it.
std::optional<std::string> FontInfoText(const std::string& path);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_FONT_H_
