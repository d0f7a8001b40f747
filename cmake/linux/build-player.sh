#!/usr/bin/env bash
# Builds the Linux player against the Debian 11 root of scripts/linux-deps and lays it into the
# host build's program folder as KimboApp.
#
#   build-player.sh SOURCE BUILD BIN BUILD_TYPE WERROR
#
# The player is built in BUILD/linux; its own output goes to a log, shown only when a step fails.
set -euo pipefail
source=$1 build=$2 bin=$3 type=$4 werror=$5

deps=$("$source/scripts/linux-deps")
sub=$build/linux
log=$sub.log
mkdir -p "$sub"
fail() { tail -n 60 "$log" >&2; echo "Linux player: the build failed, log in $log" >&2; exit 1; }

# A new root (other libraries, a new machine) configures the player afresh.
if [ ! -f "$sub/build.ninja" ] || [ "$(cat "$sub/deps" 2>/dev/null)" != "$deps" ]; then
  rm -rf "$sub"
  mkdir -p "$sub"
  cmake -S "$source" -B "$sub" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DKIMBO_WERROR="$werror" \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/linux/debian11-sysroot.cmake" \
    -DKIMBO_LINUX_DEPS="$deps" -DKIMBO_MAKER=OFF -DKIMBO_BENCHMARKS=OFF >"$log" 2>&1 || fail
  echo "$deps" >"$sub/deps"
fi
nice cmake --build "$sub" --target KimboApp -j2 >>"$log" 2>&1 || fail
cmake -E copy_if_different "$sub/bin/KimboApp" "$bin/KimboApp"
