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

for f in KimboMaker KimboApp libvorbis.so.0 libvorbisfile.so.3 libogg.so.0; do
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

# A greeting folder holds the player and the libraries alone: the player must find them beside
# itself, not the system's copies.
greeting=$(mktemp -d)
trap 'rm -rf "$greeting"' EXIT
cp "$private"/{KimboApp,libvorbis.so.0,libvorbisfile.so.3,libogg.so.0} "$greeting"/
libs=$(ldd "$greeting/KimboApp")
for lib in libvorbisfile.so.3 libvorbis.so.0 libogg.so.0; do
  grep -q "$lib => $greeting/$lib" <<< "$libs" \
    || fail "the player in a greeting folder loads $lib from elsewhere: $(echo "$libs" | grep "$lib")"
done
echo "staged install in $stage: ok; greeting folder size $(du -sk "$greeting" | cut -f1) KiB"
