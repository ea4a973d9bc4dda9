#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for MINUTES
# minutes, one after the other, seeded with the image suites.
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

declare -A seeds=(
  [fuzz_bmp_decoder]=bmp [fuzz_ico_decoder]=ico
  [fuzz_jpeg2000_decoder]=j2k [fuzz_jpeg_decoder]=jpeg
  [fuzz_png_decoder]=png [fuzz_tiff_decoder]=tiff [fuzz_loader]=.
  [fuzz_tga_decoder]=tga
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "${!seeds[@]}"; do
    if grep -q "^build $t:\|^build fuzz/$t:" build/fuzz/build.ninja; then
      targets+=("$t")
    fi
  done
fi
cmake --build build/fuzz --target "${targets[@]}"

export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  artifacts=build/fuzz/artifacts/$t
  mkdir -p "$work" "$artifacts"
  seed_dir=$corpus/${seeds[$t]:-.}
  [ -d "$seed_dir" ] || seed_dir=""
  echo "== $t for $minutes min"
  # The first folder collects new inputs; the crash files and the suites
  # are read-only seeds.
  build/fuzz/fuzz/$t "$work" fuzz/crashers $seed_dir \
    -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=2560 \
    -max_len=1500000 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" 2>&1 | tee "build/fuzz/$t.log" |
    grep -E "^(#[0-9]+.*(INITED|DONE|pulse)|stat::|==[0-9]+==ERROR|SUMMARY)" || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
