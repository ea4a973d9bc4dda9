// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_WEIGHT_TABLE_H_
#define PIXTRATE_CORE_RESAMPLE_WEIGHT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pixtrate {

// The input samples that make one output sample: left..right, both included.
struct WeightSpan {
  int32_t left = 0;
  int32_t right = 0;
};

// How the samples of a line of `inputs` samples make a line of `outputs`
// samples. One table serves every line of a pass, so it is built once per
// pass. The weights lie in one flat array with a fixed room of `window`
// weights per output sample; an entry uses the first right - left + 1.
class WeightTable {
 public:
  // Makes room for the entries; false when the memory cannot be had.
  bool Allocate(int inputs, int outputs, int window);

  int inputs() const { return inputs_; }
  int outputs() const { return outputs_; }
  int window() const { return window_; }
  WeightSpan span(int i) const { return spans_[static_cast<size_t>(i)]; }
  const double* weights(int i) const {
    return weights_.get() + static_cast<size_t>(i) * window_;
  }
  WeightSpan& mutable_span(int i) { return spans_[static_cast<size_t>(i)]; }
  double* mutable_weights(int i) {
    return weights_.get() + static_cast<size_t>(i) * window_;
  }

 private:
  int inputs_ = 0;
  int outputs_ = 0;
  int window_ = 0;
  std::unique_ptr<WeightSpan[]> spans_;
  std::unique_ptr<double[]> weights_;
};

// The Mitchell-Netravali cubic with B = C = 1/3, support 2.
double MitchellFilter(double x);

// The cubic resampler's table: the filter stretched to the output pixel's
// width when shrinking, samples beyond the line's ends left out and the rest
// renormalised. False when the memory cannot be had.
bool BuildCubicWeights(int inputs, int outputs, WeightTable* table);

// The smoothing stretch's table: when shrinking, each output sample is the
// average of the input it covers, every input sample weighted by the length
// it overlaps (a box one output sample wide); when enlarging, linear
// interpolation between the two nearest input samples, with pixel centres
// aligned and the end samples repeated beyond the line. Equal lengths copy.
bool BuildStretchWeights(int inputs, int outputs, WeightTable* table);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_RESAMPLE_WEIGHT_TABLE_H_
