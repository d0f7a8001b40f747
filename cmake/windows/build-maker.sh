#!/usr/bin/env bash
# Cross-builds the Windows maker and makes its setup program: the maker with the Qt and other DLLs
# it loads, and beside it every file the maker copies into a greeting (both systems' players and
# libraries, the page template), taken from the host build's program folder.
#
#   build-maker.sh SOURCE BUILD BIN CACHE_ROOT SETUP FILE...
#   build-maker.sh --libraries SOURCE CACHE_ROOT   builds only the maker's own libraries, once
#
# FILE: a name in BIN to lay beside the maker. Qt and the maker's other libraries are built once
# for all clones (scripts/windows-qt, scripts/windows-maker-deps); the maker is built in
# BUILD/windows-maker, its files are laid out in BUILD/windows-setup, the setup program is SETUP.
# The builds' own output goes to logs, shown only when a step fails.
set -euo pipefail
if [ "$1" = --libraries ]; then
  # The build starts these first, beside everything else: Qt takes longest of all, and building
  # it early lets it use the time the rest of the build leaves a core idle.
  "$2/scripts/windows-maker-deps" "$3" >/dev/null &
  maker_deps=$!
  "$2/scripts/windows-qt" "$3" >/dev/null
  wait "$maker_deps"
  exit 0
fi
source=$1 build=$2 bin=$3 cache_root=$4 setup=$5
shift 5
files=("$@")

deps=$("$source/scripts/windows-deps" "$cache_root")
maker_deps=$("$source/scripts/windows-maker-deps" "$cache_root")
qt=$("$source/scripts/windows-qt" "$cache_root")
cross=$build/windows-maker
log=$cross.log
mkdir -p "$cross"
fail() { tail -n 60 "$log" >&2; echo "Windows maker: the build failed, log in $log" >&2; exit 1; }

# Qt's own toolchain file finds its host tools (this machine's moc, rcc, uic) and loads ours. The
# maker's libraries come first: its HarfBuzz is the whole one with the subsetter, the player's is
# cut down for KimboText.dll, which the maker loads like the player.
all_deps="$maker_deps;$deps;$qt"
if [ ! -f "$cross/build.ninja" ] || [ "$(cat "$cross/deps" 2>/dev/null)" != "$all_deps" ]; then
  rm -rf "$cross"
  mkdir -p "$cross"
  cmake -S "$source" -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source/cmake/windows/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DKIMBO_WINDOWS_DEPS="$all_deps" -DKIMBO_MAKER=ON -DKIMBO_TESTS=OFF >"$log" 2>&1 || fail
  echo "$all_deps" >"$cross/deps"
fi
nice cmake --build "$cross" --target KimboMaker maker_minimal_qt_window -j2 >>"$log" 2>&1 || fail

# The installed folder: the maker, Qt's DLLs and the plugins it loads (the Windows platform and
# the Windows style) in Qt's folders beside it, libarchive, and the greeting's files.
stage=$build/windows-setup
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$cross/bin/KimboMaker.exe" "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$maker_deps/bin/archive.dll" \
  "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
for file in "${files[@]}"; do
  cp "$bin/$file" "$stage/"
done

# The setup program installs and removes exactly these files (Files.nsh, Removal.nsh).
(
  cd "$stage"
  for folder in $(find . -type d | sort); do
    folder=${folder#./}
    folder=${folder#.}
    echo "SetOutPath \"\$INSTDIR${folder:+\\$folder}\""
    find "./$folder" -maxdepth 1 -type f | sort | while read -r file; do
      echo "File \"$stage/${file#./}\""
    done
  done >"$build/windows-setup-files.nsh"
  find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|^|Delete "$INSTDIR\\|' -e 's|$|"|'
  find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|^|RMDir "$INSTDIR\\|' -e 's|$|"|'
) >"$build/windows-setup-removal.nsh.new"
mv "$build/windows-setup-removal.nsh.new" "$build/windows-setup-removal.nsh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cross/CMakeCache.txt")
makensis -V2 -NOCD -DVERSION="$version" -DOUTFILE="$setup" -DICON="$cross/player/windows/KimboApp.ico" \
  -DFILES="$build/windows-setup-files.nsh" -DREMOVAL="$build/windows-setup-removal.nsh" \
  "$source/dist/windows/KimboMaker.nsi" >>"$log" 2>&1 || fail
