#!/usr/bin/env bash
# Fuzzes the scene and template loader and `arena check` with libFuzzer (the "fuzz" preset),
# seeded from the shipped scenes and templates. Not part of CI; CI runs what it found
# (tests/fuzz/, through the test suite).
#
#   scripts/fuzz.sh [SECONDS]        default 600: ten minutes
#
# Stops at the first crash, hang (a 10 s input), leak or an input that takes more than 2 GB of
# resident memory, leaving the input as build/fuzz/crash-* (or leak-*, timeout-*, oom-*).
# New inputs it finds go to build/fuzz/corpus; interesting ones may be copied to tests/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"

# clang 14 and its libFuzzer runtime, besides what scripts/setup.sh installs.
missing=()
for p in clang-14 libclang-rt-14-dev llvm-14; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
scripts/setup.sh

[ -f build/fuzz/build.ninja ] || cmake --preset fuzz
cmake --build build/fuzz -j4 --target fuzz_scene

corpus=build/fuzz/corpus
seeds=build/fuzz/seeds
mkdir -p "$corpus" "$seeds"
cp assets/scenes/*.json assets/templates/*.json assets/templates/*/*.json "$seeds"/ 2>/dev/null || true
cp tests/fuzz/* "$seeds"/ 2>/dev/null || true

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)}"
cd build/fuzz
exec ./fuzz/fuzz_scene corpus seeds \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=262144 \
  -dict=../../fuzz/scene.dict -print_final_stats=1
