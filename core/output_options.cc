// SPDX-License-Identifier: MIT
#include "core/output_options.h"

#include <algorithm>
#include <array>

namespace pixtrate {
namespace {

constexpr std::array<std::string_view, 4> kDitherNames = {
    "none", "floyd-steinberg", "atkinson", "bayer"};
constexpr std::array<std::string_view, 3> kBackgroundNames = {"none", "white",
                                                              "black"};
constexpr std::array<std::string_view, 5> kLayoutNames = {
    "pixtrate", "xbm", "msb-rows", "pages", "sprite"};
constexpr std::array<std::string_view, 2> kStorageNames = {"progmem", "const"};

template <typename Enum, size_t N>
std::optional<Enum> Named(const std::array<std::string_view, N>& names,
                          std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

std::span<const std::string_view> DitherNames() { return kDitherNames; }
std::span<const std::string_view> BackgroundNames() { return kBackgroundNames; }
std::span<const std::string_view> LayoutNames() { return kLayoutNames; }
std::span<const std::string_view> StorageNames() { return kStorageNames; }

std::string_view NameOf(Dither dither) {
  return kDitherNames[static_cast<size_t>(dither)];
}
std::string_view NameOf(Background background) {
  return kBackgroundNames[static_cast<size_t>(background)];
}
std::string_view NameOf(BitLayout layout) {
  return kLayoutNames[static_cast<size_t>(layout)];
}
std::string_view NameOf(Storage storage) {
  return kStorageNames[static_cast<size_t>(storage)];
}

std::optional<Dither> DitherNamed(std::string_view name) {
  return Named<Dither>(kDitherNames, name);
}
std::optional<Background> BackgroundNamed(std::string_view name) {
  return Named<Background>(kBackgroundNames, name);
}
std::optional<BitLayout> LayoutNamed(std::string_view name) {
  return Named<BitLayout>(kLayoutNames, name);
}
std::optional<Storage> StorageNamed(std::string_view name) {
  return Named<Storage>(kStorageNames, name);
}

std::string LayoutSizeProblem(BitLayout layout, int width, int height) {
  if (layout != BitLayout::kSprite ||
      (width <= kMaxSpriteSide && height <= kMaxSpriteSide)) {
    return {};
  }
  return "the sprite layout holds at most " + std::to_string(kMaxSpriteSide) +
         " x " + std::to_string(kMaxSpriteSide) + " pixels; the picture is " +
         std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace pixtrate
