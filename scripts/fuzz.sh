#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for MINUTES
# minutes, one after the other, seeded with the image suites and the files
# of fuzz/seeds.
# Usage: scripts/fuzz.sh MINUTES [TARGET...]
# Findings are written to build/fuzz/artifacts/<target>/; put each one into
# fuzz/crashers/ once it is fixed, so that CTest replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: scripts/fuzz.sh MINUTES [TARGET...]}
# libFuzzer reads a total time of 0 as "no limit".
[ "$minutes" -gt 0 ] || { echo "MINUTES must be at least 1" >&2; exit 2; }
shift
corpus=${PIXTRATE_CORPUS_DIR:-$PWD/../shared/corpus}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPIXTRATE_FUZZ=ON -DPIXTRATE_GUI=OFF \
  -DPIXTRATE_SANITIZE=address,undefined >/dev/null

# Each target's seeds: its format's folder of the suites and of fuzz/seeds
# (JP2 files lie among the codestreams). The loader and the frame reader
# take every folder.
declare -A folders=([jpg]=jpeg [jp2]=j2k)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(grep -o '^build fuzz/fuzz_[a-z0-9_]*:' \
    build/fuzz/build.ninja | sed 's|^build fuzz/||; s|:$||' | sort -u)
fi
cmake --build build/fuzz --target "${targets[@]}"

export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  artifacts=build/fuzz/artifacts/$t
  mkdir -p "$work" "$artifacts"
  key=${t#fuzz_}
  key=${key%_decoder}
  seed_dirs=()
  if [ "$t" = fuzz_code_reader ]; then
    candidates=(fuzz/seeds/code)
  elif [ "$t" = fuzz_font ]; then
    # Small fonts of Debian's packages (the test command installs them):
    # a PCF compressed and plain, an OpenType bitmap font, a CFF font.
    candidates=(build/fuzz/seeds/font)
    mkdir -p "${candidates[0]}"
    for f in /usr/share/fonts/X11/misc/ter-u12n_unicode.pcf.gz \
        /usr/share/fonts/opentype/terminus/terminus-normal.otb \
        /usr/share/fonts/opentype/freefont/FreeMono.otf; do
      [ -f "$f" ] && cp "$f" "${candidates[0]}/"
    done
    [ -f /usr/share/fonts/X11/misc/ter-u12n_unicode.pcf.gz ] &&
      gzip -dc /usr/share/fonts/X11/misc/ter-u12n_unicode.pcf.gz \
        >"${candidates[0]}/ter-u12n_unicode.pcf"
  elif [ "$t" = fuzz_loader ] || [ "$t" = fuzz_frames ]; then
    candidates=("$corpus" fuzz/seeds)
  else
    candidates=("$corpus/${folders[$key]:-$key}" "fuzz/seeds/$key")
  fi
  for d in "${candidates[@]}"; do [ -d "$d" ] && seed_dirs+=("$d"); done
  echo "== $t for $minutes min"
  # The first folder collects new inputs; the crash files and the suites
  # are read-only seeds.
  build/fuzz/fuzz/$t "$work" fuzz/crashers "${seed_dirs[@]}" \
    -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=2560 \
    -max_len=1500000 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" 2>&1 | tee "build/fuzz/$t.log" |
    grep -E "^(#[0-9]+.*(INITED|DONE|pulse)|stat::|==[0-9]+==ERROR|SUMMARY)" || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
