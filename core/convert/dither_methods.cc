// SPDX-License-Identifier: MIT
#include "core/convert/dither_methods.h"

namespace pixtrate {

// DitherOf uses the enum value as an index into the rows, so a row out of order would give another
// method's name and kernel.
static_assert(RowsFollowTheirEnum(kDitherRows));

std::span<const DitherRow> DitherTable() { return kDitherRows; }
std::string_view NameOf(Dither dither) { return DitherOf(dither).name; }
std::optional<Dither> DitherNamed(std::string_view name) {
  return ValueNamed(DitherTable(), name);
}
std::string DitherNameList() { return NameListOf(DitherTable()); }

}  // namespace pixtrate
