// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_PICTURE_H_
#define PIXTRATE_APP_CLI_PICTURE_H_

#include <string>

#include "app/cli_options.h"
#include "core/image/image_table.h"
#include "core/image/row_progress.h"
#include "core/resample/turn_and_size.h"
#include "input/loader.h"

namespace pixtrate {

// Loads the picture at `path` into SourceImage of `table`, turns it and
// brings it to the size the options ask for, as the window applies its
// fields: the same rules, the same resampling. False with the reason for
// the message. `progress` and `report` are the loader's (LoadImageFile).
// A file cut short or damaged loads what could be read, unless --strict
// makes it fail: see AcceptShortfall.
bool LoadSizedPicture(const CliOptions& options, const std::string& path,
                      ImageTable& table, std::string* reason,
                      RowProgress* progress = nullptr,
                      LoadReport* report = nullptr);

// What a load found missing in the file at `path` (LoadReport::shortfall)
// as the CLI treats it: nothing for a whole file; with --strict, false and
// the reason the picture fails; else true and a warning line, ended by a
// line break, appended to `notes` for standard error.
bool AcceptShortfall(const CliOptions& options, const std::string& path,
                     const std::string& shortfall, std::string* notes,
                     std::string* reason);

// How the options turn and size a picture: the shaping LoadSizedPicture
// applies, and that of every frame of --frames. It refers to `options`,
// which must outlive it.
Shaping ShapingFor(const CliOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_PICTURE_H_
