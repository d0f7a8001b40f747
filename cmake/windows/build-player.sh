#!/usr/bin/env bash
# Cross-builds the Windows player and lays it, with the libraries it loads, into the host build's
# program folder, under the names the greeting folder's file table gives them.
#
#   build-player.sh SOURCE BUILD BIN CACHE_ROOT PROGRAM LIBRARY...
#
# The libraries are built once for all clones (scripts/windows-deps); the player is built in
# BUILD/windows. The builds' own output goes to logs, shown only when a step fails.
set -euo pipefail
source=$1 build=$2 bin=$3 cache_root=$4 program=$5
shift 5
libraries=("$@")

deps=$("$source/scripts/windows-deps" "$cache_root")
cross=$build/windows
log=$cross.log
mkdir -p "$cross"
fail() { tail -n 60 "$log" >&2; echo "Windows player: the build failed, log in $log" >&2; exit 1; }

# A new folder of libraries (another version, a new machine) configures the player afresh, with
# CMakePresets.json's `windows` preset in this folder.
if [ ! -f "$cross/build.ninja" ] || [ "$(cat "$cross/deps" 2>/dev/null)" != "$deps" ]; then
  rm -rf "$cross"
  mkdir -p "$cross"
  (cd "$source" && KIMBO_WINDOWS_DEPS="$deps" cmake --preset windows -B "$cross") >"$log" 2>&1 \
    || fail
  echo "$deps" >"$cross/deps"
fi
nice cmake --build "$cross" --target KimboApp -j2 >>"$log" 2>&1 || fail

cmake -E copy_if_different "$cross/bin/KimboApp.exe" "$bin/$program"
for library in "${libraries[@]}"; do
  cmake -E copy_if_different "$deps/bin/$library" "$bin/$library"
done
