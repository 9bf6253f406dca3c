#!/usr/bin/env bash
# Frames per second at 540 x 960 on Mesa's software renderer limited to two cores, with no
# display (SDL's offscreen driver): a round of scene 1 in play (BM_RenderRoundScene1), one of the
# last, 28-bot scene (BM_RenderRoundLastScene) and the
# busier made-up scene of bench/BusyScene.h (29 characters all on screen, 150 props,
# particles, a 40-element HUD), without and with 4x antialiasing. Whole frames: game, physics,
# presentation and drawing. Builds the release preset's benchmark binary first.
#   scripts/measure-fps.sh [screenshot.png]   (extra: writes the last measured frame)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target arena_bench >/dev/null
if [ $# -ge 1 ]; then export ARENA_BENCH_SCREENSHOT="$1"; fi
SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2 \
  taskset -c 0,1 build/release/bench/arena_bench --benchmark_filter='BM_Render' \
  --benchmark_counters_tabular=true
