#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a user's system receives: the maker on
# the path, the player and its codec libraries in one private folder, the desktop files, the icons.
set -euo pipefail
build=$1
stage=$2

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr > /dev/null
private="$stage/usr/lib/kimbo"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The greeting's files, from the one table the maker copies by.
mapfile -t greeting_files < <(grep -v '^$' "$build/greeting-files.txt")
for f in KimboMaker "${greeting_files[@]}"; do
  [ -f "$private/$f" ] || fail "$private/$f is missing"
done
[ -x "$private/KimboApp" ] || fail "the player is not executable"
[ "$(readlink -f "$stage/usr/bin/kimbo-maker")" = "$(readlink -f "$private/KimboMaker")" ] \
  || fail "kimbo-maker does not lead to the maker in its private folder"

id=org.example.KimboMaker
desktop-file-validate "$stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" > /dev/null \
  || fail "the metainfo does not validate"
for side in 16 24 32 48 64 128 256; do
  [ -f "$stage/usr/share/icons/hicolor/${side}x${side}/apps/$id.png" ] || fail "no ${side}px icon"
done
[ -f "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# A greeting folder holds the players and the libraries alone: the Linux player must find its own
# beside itself, not the system's copies.
greeting=$(mktemp -d)
trap 'rm -rf "$greeting"' EXIT
for f in "${greeting_files[@]}"; do cp "$private/$f" "$greeting"/; done
"$(dirname "$0")/own-libraries.sh" "$greeting" "$build/greeting-files-Linux.txt"
echo "staged install in $stage: ok; greeting folder size $(du -sk "$greeting" | cut -f1) KiB"
