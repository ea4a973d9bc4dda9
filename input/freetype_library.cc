// SPDX-License-Identifier: MIT
#include "input/freetype_library.h"

namespace pixtrate {

const char* const kFreetypeName = PIXTRATE_LIBFREETYPE;

const Freetype* LoadFreetype() {
  static const Freetype* const functions = LoadFunctions<Freetype>(
      PIXTRATE_LIBFREETYPE, [](const SharedLibrary& library, Freetype& table) {
        return PIXTRATE_FREETYPE_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

}  // namespace pixtrate
