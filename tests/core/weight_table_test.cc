// SPDX-License-Identifier: MIT
// The weight tables of the resampling passes. Run: ctest -R WeightTable
#include "core/resample/weight_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace pixtrate {
namespace {

TEST(WeightTableTest, FilterHasTheExpectedShape) {
  const std::pair<double, double> points[] = {
      {0.0, 8.0 / 9.0},  {0.5, 77.0 / 144.0}, {-0.5, 77.0 / 144.0},
      {1.0, 1.0 / 18.0}, {1.5, -5.0 / 144.0}, {-1.5, -5.0 / 144.0},
      {2.0, 0.0},        {7.0, 0.0}};
  for (const auto& [x, want] : points) {
    EXPECT_NEAR(MitchellFilter(x), want, 1e-15) << "f(" << x << ")";
  }
}

// Every entry lies inside the line and inside its room, and its weights sum
// to 1; the room is what the tables promise.
TEST(WeightTableTest, EntriesStayInsideTheLineAndTheWindow) {
  std::vector<std::pair<int, int>> lengths = {
      {1, 1},       {1, 9},       {9, 1},     {2, 3},   {3, 2},     {5, 5},
      {7, 13},      {13, 7},      {100, 3},   {3, 100}, {2000, 64}, {64, 2000},
      {2000, 1999}, {2000, 1000}, {32767, 1}, {1, 2000}};
  for (const auto& [inputs, outputs] : lengths) {
    SCOPED_TRACE(testing::Message() << inputs << " to " << outputs);
    const double scale = static_cast<double>(outputs) / inputs;
    const int cubic_window =
        scale < 1.0 ? 2 * static_cast<int>(std::ceil(2.0 / scale)) + 1 : 5;
    WeightTable cubic, stretch;
    ASSERT_TRUE(BuildCubicWeights(inputs, outputs, &cubic));
    ASSERT_TRUE(BuildStretchWeights(inputs, outputs, &stretch));
    EXPECT_EQ(cubic.window(), cubic_window);
    for (const WeightTable* table : {&cubic, &stretch}) {
      ASSERT_EQ(table->outputs(), outputs);
      for (int i = 0; i < outputs; ++i) {
        const WeightSpan span = table->span(i);
        ASSERT_GE(span.left, 0) << "entry " << i;
        ASSERT_LE(span.left, span.right) << "entry " << i;
        ASSERT_LT(span.right, inputs) << "entry " << i;
        ASSERT_LE(span.right - span.left + 1, table->window()) << "entry " << i;
        double total = 0.0;
        for (int k = 0; k <= span.right - span.left; ++k) {
          total += table->weights(i)[k];
          if (table == &stretch) {
            ASSERT_GT(table->weights(i)[k], 0.0) << "entry " << i;
          }
        }
        ASSERT_NEAR(total, 1.0, 1e-12) << "entry " << i;
      }
    }
  }
}

}  // namespace
}  // namespace pixtrate
