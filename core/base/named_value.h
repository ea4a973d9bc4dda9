// SPDX-License-Identifier: MIT
// Every value of an option is one row of a table (its name, the line that
// says what it is for, and for some what they allow and their functions).
// The enums name the rows: each ends with kCount, and each table is checked
// at compile time to hold one row per value, in the enum's order, so that a
// value without a row does not build. Lists that the CLI, the window and the
// README show are made from the tables.
#ifndef PIXTRATE_CORE_BASE_NAMED_VALUE_H_
#define PIXTRATE_CORE_BASE_NAMED_VALUE_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrate {

// A row of the tables of the simple options.
template <typename Enum>
struct NamedValue {
  Enum value;
  std::string_view name;
  std::string_view help;
};

// Checks at compile time that a table holds one row per value of its enum,
// in the enum's order.
template <typename Row, size_t N>
constexpr bool RowsFollowTheirEnum(const Row (&rows)[N]) {
  using Enum = decltype(rows[0].value);
  if (N != static_cast<size_t>(Enum::kCount)) return false;
  for (size_t i = 0; i < N; ++i) {
    if (static_cast<size_t>(rows[i].value) != i) return false;
  }
  return true;
}

// "a, b or c": the names of a table's rows, for messages and usage lines.
std::string NameList(std::span<const std::string_view> names);

template <typename Row>
std::string NameListOf(std::span<const Row> rows) {
  std::vector<std::string_view> names;
  for (const Row& row : rows) names.push_back(row.name);
  return NameList(names);
}

// The value of the row with that name, or nullopt.
template <typename Row>
auto ValueNamed(std::span<const Row> rows, std::string_view name)
    -> std::optional<decltype(rows[0].value)> {
  for (const Row& row : rows) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

// The name of the row of `value`, in a table that follows its enum.
template <typename Row, typename Enum>
std::string_view NameIn(std::span<const Row> rows, Enum value) {
  return rows[static_cast<size_t>(value)].name;
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_BASE_NAMED_VALUE_H_
