#!/usr/bin/env bash
# install_test.sh BUILD_DIR VERSION CONFIGURED_ASSETS_DIR: `cmake --install` into a temporary prefix, then the
# installed binary reports its version, draws a frame mid-round from the installed assets with
# no display, and says clearly when those assets are gone (it never falls back on a source tree).
set -euo pipefail
build=$1 version=$2 configured=$3
prefix=$(mktemp -d "${TMPDIR:-/tmp}/arena-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" || { cat "$prefix/install.log"; fail "cmake --install"; }
for f in bin/arena share/arena/assets/build.json share/applications/arena.desktop \
         share/icons/hicolor/256x256/apps/arena.png; do
  [ -e "$prefix/$f" ] || fail "the install tree lacks $f"
done
grep -q '^Exec=arena$' "$prefix/share/applications/arena.desktop" || fail "the desktop entry does not start arena"

arena="$prefix/bin/arena"
[ "$("$arena" --version)" = "arena $version" ] || fail "--version says '$("$arena" --version)'"

unset ARENA_ASSETS
status=0
ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen HOME="$prefix/home" XDG_DATA_HOME="$prefix/data" \
  "$arena" --width 270 --height 480 --screenshot "$prefix/shot.png" --frames 120 --autopilot seek \
  >"$prefix/run.log" 2>&1 || status=$?
if [ "$status" -eq 2 ] && grep -q "no display\|GL" "$prefix/run.log"; then
  cat "$prefix/run.log"; echo "no GL context could be made here"; exit 77
fi
[ "$status" -eq 0 ] || { cat "$prefix/run.log"; fail "the installed game exited with $status"; }
[ "$(head -c 4 "$prefix/shot.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no PNG written"
[ -f "$prefix/data/arena/settings.sqlite" ] || [ -n "$(ls -A "$prefix/data/arena" 2>/dev/null)" ] || \
  fail "the stored progress did not go to \$XDG_DATA_HOME/arena"

# Without its assets the installed game stops with a clear line (and never reads a checkout),
# unless the game is installed in the configured prefix of this machine too.
[ -e "$configured/build.json" ] && { echo "install tree OK (a game installed in $configured: missing assets not tried)"; exit 0; }
mv "$prefix/share/arena/assets" "$prefix/share/arena/assets.away"
status=0
"$arena" check >"$prefix/check.log" 2>&1 || status=$?
[ "$status" -ne 0 ] && grep -q "no assets folder found" "$prefix/check.log" || { cat "$prefix/check.log"; fail "missing assets not reported"; }
echo "install tree OK"
