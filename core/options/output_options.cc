// SPDX-License-Identifier: MIT
#include "core/options/output_options.h"

namespace pixtrate {
namespace {

// Both tones run from 0 to 765: the mean adds three channels of up to 255, and the luma weights
// sum to 1 before the factor 3. So one threshold rule, s > 3N, fits both: a grey of 129 gives s =
// 387 either way and is light at N = 128, where 3N is 384.
constexpr NamedValue<Tone> kTones[] = {
    {Tone::kMean, "mean", "s = R + G + B: every channel counts alike"},
    {Tone::kLuma, "luma",
     "s = 3 x (0.299 R + 0.587 G + 0.114 B): green counts most, blue least, "
     "as the eye sees them"},
};
static_assert(RowsFollowTheirEnum(kTones));

constexpr NamedValue<Background> kBackgrounds[] = {
    {Background::kNone, "none",
     "the colour alone counts, however transparent the pixel"},
    {Background::kWhite, "white", "transparent pixels are laid over white"},
    {Background::kBlack, "black", "transparent pixels are laid over black"},
};
static_assert(RowsFollowTheirEnum(kBackgrounds));

constexpr NamedValue<Storage> kStorages[] = {
    {Storage::kProgmem, "progmem",
     "'static const uint8_t PROGMEM': in the flash of an AVR"},
    {Storage::kConst, "const",
     "plain 'static const uint8_t', for chips that read flash as memory "
     "(ESP32, ARM, RP2040)"},
};
static_assert(RowsFollowTheirEnum(kStorages));

}  // namespace

// The span views a constexpr array of static storage, so callers may keep it, and the names in its
// rows, for the whole run.
std::span<const NamedValue<Tone>> ToneTable() { return kTones; }
std::span<const NamedValue<Background>> BackgroundTable() {
  return kBackgrounds;
}
std::span<const NamedValue<Storage>> StorageTable() { return kStorages; }

std::string_view NameOf(Tone tone) { return NameIn(ToneTable(), tone); }
std::string_view NameOf(Background background) {
  return NameIn(BackgroundTable(), background);
}
std::string_view NameOf(Storage storage) {
  return NameIn(StorageTable(), storage);
}

// Searches the table that NameOf reads, so a name is spelled in one place for both directions.
std::optional<Tone> ToneNamed(std::string_view name) {
  return ValueNamed(ToneTable(), name);
}
std::optional<Background> BackgroundNamed(std::string_view name) {
  return ValueNamed(BackgroundTable(), name);
}
std::optional<Storage> StorageNamed(std::string_view name) {
  return ValueNamed(StorageTable(), name);
}

// Built from the table's rows, so a changed name needs no second edit here.
std::string ToneNameList() { return NameListOf(ToneTable()); }
std::string BackgroundNameList() { return NameListOf(BackgroundTable()); }
std::string StorageNameList() { return NameListOf(StorageTable()); }

}  // namespace pixtrate
