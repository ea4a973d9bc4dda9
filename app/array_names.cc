// SPDX-License-Identifier: MIT
#include "app/array_names.h"

#include <filesystem>
#include <set>

#include "core/output_options.h"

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
  std::string name = Stem(path);
  for (char& c : name) {
    if (!IsAsciiAlnum(c)) c = '_';
  }
  if (name.empty()) return std::string(kDefaultArrayName);
  if (name[0] >= '0' && name[0] <= '9') name.insert(0, 1, '_');
  if (IsCOrCppKeyword(name)) name += '_';
  return name;
}

std::vector<std::string> ArrayNamesForFiles(
    const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  std::set<std::string> used;
  for (const std::string& path : paths) {
    const std::string base = ArrayNameForFile(path);
    std::string name = base;
    for (int n = 2; used.count(name) != 0; ++n) {
      name = base + "_" + std::to_string(n);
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
