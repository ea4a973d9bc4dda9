// SPDX-License-Identifier: MIT
#include "app/array_names.h"

#include <filesystem>
#include <set>

#include "core/code/option_rules.h"

namespace pixtrate {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// The file name without folder and last extension; a name that only has a
// leading dot ('.png') keeps it, as the file system library sees it.
std::string Stem(std::string_view path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

std::string ArrayNameForFile(std::string_view path) {
  std::string name;
  for (const char c : Stem(path)) {
    const char kept = IsAsciiAlnum(c) ? c : '_';
    // Two underscores in a row are the compiler's, however they came.
    if (kept != '_' || name.empty() || name.back() != '_') name += kept;
  }
  if (name.empty()) return std::string(kDefaultArrayName);
  if (name[0] >= '0' && name[0] <= '9') name.insert(0, 1, '_');
  // So is '_' before a capital at the start ("_Logo.png").
  if (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z') {
    name.erase(0, 1);
  }
  if (IsValidArrayName(name)) return name;
  // A keyword, or a name that the headers use ("int", "uint8_t"): '_' after
  // it, or a number after that when the headers use that name too
  // ("pixtrate_draw_").
  if (name.back() != '_') name += '_';
  if (IsValidArrayName(name)) return name;
  for (int n = 1;; ++n) {
    std::string numbered = name + std::to_string(n);
    if (IsValidArrayName(numbered)) return numbered;
  }
}

std::vector<std::string> ArrayNamesForFiles(
    const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  std::set<std::string> used;
  for (const std::string& path : paths) {
    const std::string base = ArrayNameForFile(path);
    std::string name = base;
    for (int n = 2; used.count(name) != 0; ++n) {
      // "int_" + "2", not "int__2".
      name = base + (base.back() == '_' ? "" : "_") + std::to_string(n);
    }
    used.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string IncludeGuardFor(std::string_view base) {
  std::string guard = "PIXTRATE_";
  for (char c : Stem(base)) {
    if (IsAsciiAlnum(c)) {
      guard += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else if (guard.back() != '_') {
      guard += '_';
    }
  }
  if (guard.back() != '_') guard += '_';
  return guard + "H";
}

}  // namespace pixtrate
