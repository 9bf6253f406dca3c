#!/usr/bin/env bash
# Re-pins the behaviour hash of every scene in assets/build.json (tests/golden/determinism.txt).
# Run it when a change of game behaviour is meant, then commit the file with the change.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build/release ] || cmake --preset release
cmake --build build/release --target test_app
ARENA_UPDATE_GOLDEN=1 build/release/tests/app/test_app --gtest_filter='GoldenHash.*' --gtest_brief=1
git --no-pager diff --stat -- tests/golden/determinism.txt
