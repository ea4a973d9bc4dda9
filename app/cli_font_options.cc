// SPDX-License-Identifier: MIT
#include "app/cli_font_options.h"

#include <string_view>

#include "app/array_names.h"
#include "app/cli_options.h"
#include "core/code/array_name.h"
#include "core/font/char_list.h"
#include "input/file_bytes.h"

namespace pixtrate {
namespace {

// What the options gather before the checks that need all of them.
struct Gathered {
  FontOptions options;
  std::optional<std::vector<char32_t>> chars, text;
  std::optional<std::string> size_text;
  std::optional<int> dpi;
};

using ApplyFunction = std::string (*)(Gathered& gathered, std::string value);

struct FontOptionSpec {
  std::string_view short_name;
  std::string_view long_name;
  bool takes_value;
  ApplyFunction apply;
};

template <typename Row>
std::string NamesOf(std::span<const Row> rows) {
  std::vector<std::string_view> names;
  for (const Row& row : rows) names.push_back(row.name);
  return NameList(names);
}

std::string AddCodes(std::optional<std::vector<char32_t>>& kept,
                     std::optional<std::vector<char32_t>> codes,
                     std::string_view option, const std::string& problem) {
  if (!codes) return std::string(option) + ": " + problem;
  kept = MergeChars(kept.value_or(std::vector<char32_t>()), *codes);
  return {};
}

std::string ApplyTextFile(Gathered& gathered, std::string path) {
  FileBytes file;
  if (const LoadFailure failure = ReadWholeFile(path, &file);
      failure != LoadFailure::kNone) {
    return "--text-file " + path + ": " +
           std::string(DescribeLoadFailure(failure));
  }
  const auto bytes = file.span();
  std::string problem;
  return AddCodes(
      gathered.text,
      CharsOfText(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                   bytes.size()),
                  &problem),
      "--text-file " + path, problem);
}

constexpr FontOptionSpec kFontOptions[] = {
    {"-o", "--output", true,
     [](Gathered& g, std::string value) {
       g.options.output = std::move(value);
       return std::string();
     }},
    {"", "--size", true,
     [](Gathered& g, std::string value) {
       g.size_text = std::move(value);
       return std::string();
     }},
    {"", "--dpi", true,
     [](Gathered& g, std::string value) {
       g.dpi = ParseWholeNumber(value, 1, kMaxFontDpi);
       if (g.dpi) return std::string();
       return "--dpi takes a whole number from 1 to " +
              std::to_string(kMaxFontDpi) + ", not '" + value + "'";
     }},
    {"", "--chars", true,
     [](Gathered& g, std::string value) {
       std::string problem;
       return AddCodes(g.chars, ParseCharList(value, &problem), "--chars",
                       problem);
     }},
    {"", "--text", true,
     [](Gathered& g, std::string value) {
       std::string problem;
       return AddCodes(g.text, CharsOfText(value, &problem), "--text", problem);
     }},
    {"", "--text-file", true, ApplyTextFile},
    {"", "--format", true,
     [](Gathered& g, std::string value) {
       g.options.format = FontFormatNamed(value);
       if (g.options.format) return std::string();
       return "--format takes " + NamesOf(FontFormatTable()) + ", not '" +
              value + "'";
     }},
    {"", "--layout", true,
     [](Gathered& g, std::string value) {
       g.options.layout = FontLayoutNamed(value);
       if (g.options.layout) return std::string();
       return "--layout takes " + NamesOf(FontLayoutTable()) + ", not '" +
              value + "'";
     }},
    {"", "--name", true,
     [](Gathered& g, std::string value) {
       const std::string problem = ArrayNameProblem(value);
       if (!problem.empty()) {
         return "--name '" + value + "' cannot name a font: " + problem;
       }
       g.options.name = std::move(value);
       return std::string();
     }},
    {"", "--storage", true,
     [](Gathered& g, std::string value) {
       const std::optional<Storage> storage = StorageNamed(value);
       if (!storage) {
         return "--storage takes " + StorageNameList() + ", not '" + value +
                "'";
       }
       g.options.storage = *storage;
       return std::string();
     }},
    {"", "--header", false,
     [](Gathered& g, std::string) {
       g.options.header = true;
       return std::string();
     }},
};

const FontOptionSpec* FontOptionNamed(std::string_view name) {
  for (const FontOptionSpec& spec : kFontOptions) {
    if (name == spec.short_name || name == spec.long_name) return &spec;
  }
  return nullptr;
}

// --size N (pixels) or Npt, at --dpi.
std::string CheckSize(Gathered& g) {
  if (!g.size_text) {
    if (g.dpi) return "--dpi goes with --size Npt";
    return {};
  }
  std::string_view text = *g.size_text;
  const bool points = text.size() > 2 && text.substr(text.size() - 2) == "pt";
  if (points) text.remove_suffix(2);
  const std::optional<int> value = ParseWholeNumber(text, 1, kMaxFontSize);
  if (!value) {
    return "--size takes N pixels or Npt points, N a whole number from 1 to " +
           std::to_string(kMaxFontSize) + ", not '" + *g.size_text + "'";
  }
  if (g.dpi && !points) return "--dpi goes with --size Npt, not pixels";
  g.options.size = FontSize{*value, points, g.dpi.value_or(kDefaultFontDpi)};
  return {};
}

// The codes asked for and whether the format and the layout take them.
std::string CheckCodes(Gathered& g) {
  FontOptions& options = g.options;
  if (!options.format) options.format = &FontFormatTable()[0];
  if (!options.layout) options.layout = &FontLayoutTable()[0];
  if (options.format->levels > 2 && !options.layout->grey) {
    return "--format " + std::string(options.format->name) +
           " does not suit --layout " + std::string(options.layout->name) +
           ": its fonts are mono";
  }
  options.codes = g.chars || g.text
                      ? MergeChars(g.chars.value_or(std::vector<char32_t>()),
                                   g.text.value_or(std::vector<char32_t>()))
                      : *ParseCharList("32-126", nullptr);
  if (options.codes.empty()) return "--text names no character";
  const char32_t last = options.codes.back();
  if (last > options.layout->max_code) {
    std::vector<std::string_view> others;
    for (const FontLayoutRow& row : FontLayoutTable()) {
      if (row.max_code >= last) others.push_back(row.name);
    }
    return "--layout " + std::string(options.layout->name) +
           " holds codes up to " + CharName(options.layout->max_code) +
           ", not " + CharName(last) +
           (others.empty() ? std::string()
                           : "; --layout " + NameList(others) + " hold it");
  }
  return {};
}

}  // namespace

std::optional<FontOptions> ParseFontOptions(std::span<const char* const> args,
                                            std::string* error) {
  Gathered g;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() > 1 && arg[0] == '-') {
      const FontOptionSpec* spec = FontOptionNamed(arg);
      if (spec == nullptr) {
        *error = "unknown option '" + std::string(arg) +
                 "' for font (see pixtrate-cli --help)";
        return std::nullopt;
      }
      std::string value;
      if (spec->takes_value) {
        if (i + 1 >= args.size()) {
          *error = "option '" + std::string(arg) + "' needs a value";
          return std::nullopt;
        }
        value = args[++i];
      }
      if (std::string problem = spec->apply(g, std::move(value));
          !problem.empty()) {
        *error = std::move(problem);
        return std::nullopt;
      }
    } else if (g.options.font_file.empty()) {
      g.options.font_file = arg;
    } else {
      *error = "unexpected argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (g.options.font_file.empty()) {
    *error = "no font given";
    return std::nullopt;
  }
  for (std::string problem : {CheckSize(g), CheckCodes(g)}) {
    if (!problem.empty()) {
      *error = std::move(problem);
      return std::nullopt;
    }
  }
  return std::move(g.options);
}

std::string DefaultFontName(const FontOptions& options) {
  std::string_view file = options.font_file;
  // A compressed font is named after the font inside: ter-u12n.pcf.gz.
  if (EndsWithNoCase(file, ".gz")) file.remove_suffix(3);
  std::string name = ArrayNameForFile(file);
  if (options.size) {
    name += std::to_string(options.size->value) +
            (options.size->points ? "pt" : "px");
  }
  if (options.layout->names_bits) {
    const bool seven =
        options.codes.front() >= 32 && options.codes.back() <= 127;
    name += seven ? "7b" : "8b";
  }
  return name;
}

}  // namespace pixtrate
