// SPDX-License-Identifier: MIT
#include "input/png_library.h"

namespace pixtrate {

const char* const kLibpngName = PIXTRATE_LIBPNG;

const Libpng* LoadLibpng() {
  // A null result is kept too, so a failed load is not retried.
  static const Libpng* const functions = LoadFunctions<Libpng>(
      PIXTRATE_LIBPNG, [](const SharedLibrary& library, Libpng& table) {
        // Each look-up expands with a trailing &&, which the final true completes.
        return PIXTRATE_LIBPNG_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

}  // namespace pixtrate
