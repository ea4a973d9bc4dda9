// SPDX-License-Identifier: MIT
#include "app/cli_convert.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "app/array_names.h"
#include "app/cli_output.h"
#include "app/cli_picture.h"
#include "core/image_code.h"
#include "core/image_table.h"

namespace pixtrate {
namespace {

// Writes the output: with --header its start, then the arrays that
// `write_arrays` writes, then with --header its end. The guard is named
// after the output file, or after the first array when the header goes to
// standard output. Returns the exit status, after the message on failure.
template <typename WriteArrays>
int WriteOutput(const CliOptions& options, const std::string& first_name,
                WriteArrays write_arrays) {
  const std::string guard =
      IncludeGuardFor(options.output ? *options.output : first_name);
  CliOutput output(options.output);
  const bool written =
      output.Open() &&
      (!options.header ||
       output.Write(HeaderStart(guard, options.code.storage))) &&
      write_arrays(output) &&
      (!options.header || output.Write(HeaderEnd(guard))) && output.Commit();
  if (!written) {
    Complain(output.name(), output.error());
    return kExitFailed;
  }
  return kExitOk;
}

// Loads, sizes and checks a picture; false with the reason.
bool Prepare(const CliOptions& options, const std::string& path,
             const OutputOptions& code, ImageTable& table,
             std::string* reason) {
  if (!LoadSizedPicture(options, path, table, reason)) return false;
  *reason = ConversionProblem(code, table.GetImageWidth(SourceImage),
                              table.GetImageHeight(SourceImage));
  return reason->empty();
}

// One picture: its text goes out as it is made, without being held whole.
int ConvertOne(const CliOptions& options) {
  const std::string& path = options.input();
  ImageTable table;
  std::string reason;
  if (!Prepare(options, path, options.code, table, &reason)) {
    Complain(path, reason);
    return kExitFailed;
  }
  return WriteOutput(options, options.code.name, [&](CliOutput& output) {
    const TextSink sink = [&](std::string_view piece) {
      return output.Write(piece);
    };
    // The generator may repaint the source: it is not needed afterwards.
    if (options.xbm_output) {
      const PixelAccess access = table.OpenPixelAccess(SourceImage);
      CodeTextWriter out(sink);
      WriteXBitmapCode(DecidePicture(access, access, options.code),
                       options.code.name, out);
      return out.Finish();
    }
    return WriteImageCode(table, SourceImage, options.code, sink) &&
           output.Write("\r\n");
  });
}

struct Converted {
  std::string text;
  std::string failure;  // empty when the picture converted
};

// Several pictures: each worker takes the next picture not yet taken, so
// the cores stay busy whatever the pictures' sizes; the texts are held
// until all are done, since one failure means no output at all.
std::vector<Converted> ConvertAll(const CliOptions& options,
                                  const std::vector<std::string>& names) {
  std::vector<Converted> results(options.inputs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < results.size(); i = next++) {
      OutputOptions code = options.code;
      code.name = names[i];
      ImageTable table;
      if (Prepare(options, options.inputs[i], code, table,
                  &results[i].failure)) {
        results[i].text = GenerateImageCode(table, SourceImage, code);
      }
    }
  };
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < std::min(cores, results.size()); ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the others do the work
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  return results;
}

int ConvertSeveral(const CliOptions& options) {
  const std::vector<std::string> names = ArrayNamesForFiles(options.inputs);
  const std::vector<Converted> results = ConvertAll(options, names);
  bool failed = false;
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i].failure.empty()) continue;
    Complain(options.inputs[i], results[i].failure);
    failed = true;
  }
  if (failed) return kExitFailed;

  return WriteOutput(options, names.front(), [&](CliOutput& output) {
    for (const Converted& result : results) {
      if (!output.Write(result.text) || !output.Write("\r\n")) return false;
    }
    return true;
  });
}

}  // namespace

int RunConvert(const CliOptions& options) {
  if (options.xbm_output && !options.name_given) {
    // An X bitmap's names follow its file: logo.xbm holds logo_bits.
    CliOptions named = options;
    named.code.name = ArrayNameForFile(*options.output);
    return ConvertOne(named);
  }
  return options.inputs.size() == 1 ? ConvertOne(options)
                                    : ConvertSeveral(options);
}

}  // namespace pixtrate
