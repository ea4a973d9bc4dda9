// SPDX-License-Identifier: MIT
#include "app/cli_convert.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/array_names.h"
#include "app/cli_output.h"
#include "app/cli_picture.h"
#include "app/early_decision.h"
#include "core/code/code_tables.h"
#include "core/code/code_text.h"
#include "core/code/frames_code.h"
#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "input/frame_reader.h"
#include "input/loader.h"

namespace pixtrate {
namespace {

// Decides the picture in SourceImage, unless its arrays were decided as it
// loaded, and writes its code: the arrays, or under a .xbm name the X
// bitmap.
bool WriteSourceCode(const CliOptions& options, const OutputOptions& code,
                     ImageTable& table, CodeTextWriter& out,
                     std::string* reason,
                     std::optional<PictureArrays> decided = std::nullopt) {
  *reason = ConversionProblem(code, table.GetImageWidth(SourceImage),
                              table.GetImageHeight(SourceImage));
  if (!reason->empty()) return false;
  // Only the arrays are wanted: repainting the picture would cost as much
  // as deciding it.
  const PictureArrays arrays =
      decided ? std::move(*decided)
              : DecidePicture(table.OpenPixelAccess(SourceImage), PixelAccess(),
                              code);
  if (options.xbm_output) {
    WriteXBitmapCode(arrays, code.name, out);
  } else {
    WritePictureCode(arrays, code, out);
    out.Put("\r\n");
  }
  return true;
}

// Every frame of the picture at `path`, each as its own arrays NAME_0,
// NAME_1..., then the frame tables.
bool WriteFrames(const CliOptions& options, const std::string& path,
                 const OutputOptions& code, CodeTextWriter& out,
                 std::string* notes, std::string* reason) {
  LoadFailure failure = LoadFailure::kNone;
  const std::unique_ptr<FrameReader> reader = FrameReader::Open(path, &failure);
  if (!reader) {
    *reason = DescribeLoadFailure(failure);
    return false;
  }
  if (!AcceptShortfall(options, path, reader->report().shortfall, notes,
                       reason)) {
    return false;
  }
  const NextFrame next = [&reader](RasterImage* frame, int* delay_ms,
                                   std::string* failure) {
    if (reader->Next(frame, delay_ms)) return true;
    if (!(reader->failure() == LoadFailure::kNone)) {
      *failure = DescribeLoadFailure(reader->failure());
    }
    return false;
  };
  if (!WriteFramesCode(next, ShapingFor(options), code, out, reason)) {
    return false;
  }
  out.Put("\r\n");
  return true;
}

// What the load of a picture converted without --frames tells the user:
// a file cut short (or with --strict its failure), and an animation of
// which only the first frame was converted.
bool ReportLoad(const CliOptions& options, const std::string& path,
                const LoadReport& report, std::string* notes,
                std::string* reason) {
  if (!AcceptShortfall(options, path, report.shortfall, notes, reason)) {
    return false;
  }
  if (report.frame_count > 1) {
    *notes += "pixtrate-cli: note: " + path + " holds " +
              std::to_string(report.frame_count) +
              " frames; the first was converted (--frames converts them "
              "all)\n";
  }
  return true;
}

// One picture's code, named `name`: its arrays followed by one CR LF, or
// with --frames those of every frame and the frame tables. `alone`: no
// other picture is being converted at the same time, so that a second
// core is free. Warnings and notes for standard error go to `notes`.
bool WritePicture(const CliOptions& options, const std::string& path,
                  const std::string& name, bool alone, CodeTextWriter& out,
                  std::string* notes, std::string* reason) {
  OutputOptions code = options.code;
  code.name = name;
  if (options.frames) {
    return WriteFrames(options, path, code, out, notes, reason);
  }
  ImageTable table;
  LoadReport report;
  if (alone && options.turn.IsNone() && !options.Resizes()) {
    // The picture is decided as it stands in the file, so its rows can be
    // decided as they are decoded.
    EarlyDecision early(code);
    const bool loaded = LoadSizedPicture(options, path, table, reason,
                                         early.progress(), &report);
    std::optional<PictureArrays> arrays = early.Finish();
    return loaded && ReportLoad(options, path, report, notes, reason) &&
           WriteSourceCode(options, code, table, out, reason,
                           std::move(arrays));
  }
  return LoadSizedPicture(options, path, table, reason, nullptr, &report) &&
         ReportLoad(options, path, report, notes, reason) &&
         WriteSourceCode(options, code, table, out, reason);
}

// Writes the output: with --header its start, then what `write_pictures`
// writes, then the picture table of --table, then with --header its end.
// The guard is named after the output file, or after the first array when
// the header goes to standard output. Returns the exit status, after the
// message on failure.
template <typename WritePictures>
int WriteOutput(const CliOptions& options,
                const std::vector<std::string>& names,
                WritePictures write_pictures) {
  const std::string guard =
      IncludeGuardFor(options.output ? *options.output : names.front());
  CliOutput output(options.output);
  if (!output.Open()) {
    Complain(output.name(), output.error());
    return kExitFailed;
  }
  CodeTextWriter out(
      [&](std::string_view piece) { return output.Write(piece); });
  if (options.header) out.Put(HeaderStart(guard, options.code.storage));
  std::string failure, failed_input;
  if (!write_pictures(out, &failed_input, &failure)) {
    Complain(failed_input, failure);
    return kExitFailed;
  }
  if (options.table) {
    WritePictureTable(options.code, *options.table, names, out);
    out.Put("\r\n");
  }
  if (options.header) out.Put(HeaderEnd(guard));
  if (!out.Finish() || !output.Commit()) {
    Complain(output.name(), output.error());
    return kExitFailed;
  }
  return kExitOk;
}

struct Converted {
  std::string text;
  std::string notes;    // for standard error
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
      CodeTextWriter out;
      if (WritePicture(options, options.inputs[i], names[i], false, out,
                       &results[i].notes, &results[i].failure)) {
        results[i].text = out.Take();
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

}  // namespace

int RunConvert(const CliOptions& options) {
  // The arrays' names: the one given, an X bitmap's after its file, or
  // each picture's after its file.
  std::vector<std::string> names =
      options.inputs.size() > 1 ? ArrayNamesForFiles(options.inputs)
      : options.name_given      ? std::vector<std::string>{options.code.name}
      : options.xbm_output
          ? std::vector<std::string>{ArrayNameForFile(*options.output)}
          : std::vector<std::string>{options.code.name};
  if (options.table &&
      std::find(names.begin(), names.end(), *options.table) != names.end()) {
    std::fprintf(stderr,
                 "pixtrate-cli: --table %s is the name of a picture's array\n",
                 options.table->c_str());
    return kExitUsage;
  }

  if (options.inputs.size() == 1) {
    // One picture: its text goes out as it is made, without being held.
    return WriteOutput(
        options, names,
        [&](CodeTextWriter& out, std::string* input, std::string* failure) {
          *input = options.input();
          std::string notes;
          const bool written =
              WritePicture(options, options.input(), names.front(), true, out,
                           &notes, failure);
          std::fputs(notes.c_str(), stderr);
          return written;
        });
  }
  const std::vector<Converted> results = ConvertAll(options, names);
  bool failed = false;
  for (size_t i = 0; i < results.size(); ++i) {
    std::fputs(results[i].notes.c_str(), stderr);
    if (results[i].failure.empty()) continue;
    Complain(options.inputs[i], results[i].failure);
    failed = true;
  }
  if (failed) return kExitFailed;
  return WriteOutput(options, names,
                     [&](CodeTextWriter& out, std::string*, std::string*) {
                       for (const Converted& result : results)
                         out.Put(result.text);
                       return true;
                     });
}

}  // namespace pixtrate
