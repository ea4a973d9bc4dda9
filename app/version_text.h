// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_VERSION_TEXT_H_
#define PIXTRATE_APP_VERSION_TEXT_H_

// What --version prints: the program and its version, then the licence on
// a line of its own, as GNU tools print theirs. PIXTRATE_VERSION comes
// from the build.
#define PIXTRATE_VERSION_TEXT(program) \
  program " " PIXTRATE_VERSION         \
          "\n"                         \
          "Licence: MIT <https://opensource.org/license/mit>\n"

#endif  // PIXTRATE_APP_VERSION_TEXT_H_
