#!/usr/bin/env bash
# Builds the Debian package and checks its contents and its derived dependencies.
set -euo pipefail
build=$1
out=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -B "$out" > cpack.log 2>&1) \
  || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/kimbo_*.deb)
contents=$(dpkg-deb -c "$deb")
# Lists are matched as here-strings: with pipefail, `producer | grep -q` fails whenever grep stops
# reading early.
mapfile -t greeting_files < <(grep -v '^$' "$build/greeting-files.txt")
for path in ./usr/bin/kimbo-maker ./usr/lib/kimbo/KimboMaker "${greeting_files[@]/#/./usr/lib/kimbo/}" \
            ./usr/share/applications/org.example.KimboMaker.desktop \
            ./usr/share/metainfo/org.example.KimboMaker.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/org.example.KimboMaker.png; do
  grep -q " $path" <<< "$contents" || fail "$path is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libc6; do
  grep -q "$dep" <<< "$depends" || fail "Depends lacks $dep: $depends"
done
# The libraries the package carries for the greetings are not asked of the system.
for dep in libsdl2-2.0-0 libvorbis0a libvorbisfile3 libogg0; do
  ! grep -q "$dep " <<< "$depends, " || fail "Depends asks for the carried $dep: $depends"
done
# Unpacked, the package is a working install: the player finds its libraries beside it.
dpkg-deb -x "$deb" "$out/root"
"$(dirname "$0")/own-libraries.sh" "$out/root/usr/lib/kimbo" "$build/greeting-files-Linux.txt"
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
