# Sourced by the scripts that build libraries from Debian's source packages once per machine
# (carried-sdl2, windows-deps, web-deps): where their cache is, the key that names a cached
# build, one build at a time, and the build's log, shown only when it fails.

kimbo_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# cache_root [ROOT]: the folder given, else $KIMBO_CACHE, else /var/cache/kimbo; where that
# cannot be written, the user's cache folder. The one rule of where the cache is: the build asks
# it too (cmake/KimboCache.cmake) and hands its answer on as $KIMBO_CACHE.
cache_root() {
  local root=${1:-${KIMBO_CACHE:-/var/cache/kimbo}}
  if ! mkdir -p "$root" 2>/dev/null || [ ! -w "$root" ]; then
    root=${XDG_CACHE_HOME:-$HOME/.cache}/kimbo
    mkdir -p "$root"
  fi
  echo "$root"
}

# build_key PACKAGE... < RECIPE: the key of a build, made of what decides its output: the pinned
# versions of its source packages and what the caller pipes in (its recipe's functions as bash
# prints them, so comments and layout do not count; the compiler's version).
build_key() {
  { "$kimbo_scripts/debian-source" --versions "$@"; cat; } | sha256sum | cut -c1-12
}

# build_once ROOT NAME MARK FUNCTION: unless MARK is there, runs FUNCTION, which makes MARK
# last. One build of NAME at a time: a build that waited finds the first one's result. FUNCTION
# runs in a subshell in a new folder $work under ROOT, its output going to $log; when it fails,
# the end of the log is shown and the log kept as ROOT/NAME-failed.log.
build_once() {
  local root=$1 mark=$3 recipe=$4
  build_name=$2
  [ -e "$mark" ] && return 0
  exec 9>"$root/.$build_name.lock"
  flock 9
  [ -e "$mark" ] && return 0
  work=$(mktemp -d "$root/.$build_name-build.XXXXXX")
  log=$work/build.log
  failed_log=$root/$build_name-failed.log
  trap 'if [ $? -ne 0 ]; then tail -n 60 "$log" >&2; mv "$log" "$failed_log";
        echo "$build_name: the build failed, its log is $failed_log" >&2; fi; rm -rf "$work"' EXIT
  (cd "$work"; "$recipe") >>"$log" 2>&1
  rm -rf "$work"
  trap - EXIT
}

# The text engine's libraries, cut to what the greeting draws, shared by the Windows and web
# recipes. FreeType keeps the font formats a greeting carries (TrueType and CFF outlines, and
# the colour bitmaps of emoji faces, which are PNG pictures); the other drivers, the hinters,
# the TrueType interpreter (the player draws its glyphs unhinted, placed where HarfBuzz puts
# them) and the table of Adobe's glyph names (the faces a greeting draws with map characters
# through their own tables) would take room in every greeting. So would the readers of what a
# greeting's faces never are or hold: compressed (.Z) font files, Mac resource forks, glyphs
# handed in one by one by a caller and the BDF properties table.
trim_freetype() { # the unpacked source folder
  sed -i -E '/(t1_driver|t1cid_driver|pfr_driver|t42_driver|winfnt_driver|pcf_driver|bdf_driver|sdf_renderer|svg_renderer|autofit_module|pshinter_module|ft_raster1_renderer)_class/d' \
    "$1/include/freetype/config/ftmodule.h"
  sed -i -E 's|^#define (TT_CONFIG_OPTION_BYTECODE_INTERPRETER\|TT_CONFIG_OPTION_SUBPIXEL_HINTING\|FT_CONFIG_OPTION_ADOBE_GLYPH_LIST\|FT_CONFIG_OPTION_USE_LZW\|FT_CONFIG_OPTION_MAC_FONTS\|FT_CONFIG_OPTION_INCREMENTAL\|TT_CONFIG_OPTION_BDF)\b.*|/* & */|' \
    "$1/include/freetype/config/ftoption.h"
}
# libpng as the players use it: reading alone (a picture is never written), without the
# simplified reading interface (the players and FreeType read row by row).
png_read_only() { # the file of libpng's configuration options to write
  printf 'option WRITE off\noption SIMPLIFIED_READ off\n' >"$1"
}
# The engine's functions the player calls, as text/FontEngine.h lists them.
engine_functions() {
  sed -n -E 's/^ *F\(([A-Za-z0-9_]+)\).*/\1/p' "$kimbo_scripts/../text/FontEngine.h"
}
# HarfBuzz without the Apple layout tables, the old fallback shapers and the debugging aids.
harfbuzz_flags="-DHB_MINI -DHB_NO_CFF -DHB_NO_BITMAP -DHB_NO_COLOR -DHB_NO_HINTING -DHB_NO_NAME -DHB_NO_VERTICAL -DHB_NO_VAR -DHB_NO_FACE_COLLECT_UNICODES -DHB_NO_METRICS -DHB_NO_OT_SHAPE_FRACTIONS -DHB_NO_BUFFER_MESSAGE -DHB_NO_BUFFER_SERIALIZE -DHB_NO_BUFFER_VERIFY -DHB_NO_MATH -DHB_NO_META -DHB_NO_LAYOUT_COLLECT_GLYPHS -DHB_NO_LAYOUT_UNUSED -DHB_NO_OT_FONT_GLYPH_NAMES -DHB_NO_DRAW -DHB_NO_STYLE -DHB_NO_SUBSET_LAYOUT -DHB_NO_ERRNO -DHB_NO_GETENV -DHB_NO_SETLOCALE"
# FriBidi's library sources (its Unicode tables come generated in the source package) and the
# two headers its build would write.
fribidi_sources() { # the unpacked source folder; prints the C files
  local dir=$1
  printf '#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n#define HAVE_STRINGIZE 1\n#define STDC_HEADERS 1\n' \
    >"$dir/lib/config.h"
  sed -e 's/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//' \
    -e 's/@FRIBIDI_VERSION@/1.0.8/; s/@FRIBIDI_MAJOR_VERSION@/1/; s/@FRIBIDI_MINOR_VERSION@/0/' \
    -e 's/@FRIBIDI_MICRO_VERSION@/8/; s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/' \
    -e 's/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//' "$dir/lib/fribidi-config.h.in" >"$dir/lib/fribidi-config.h"
  (cd "$dir/lib" && ls fribidi*.c)
}
install_fribidi_headers() { # the unpacked source folder, the install prefix
  mkdir -p "$2/include/fribidi"
  cp "$1"/lib/fribidi*.h "$2/include/fribidi/"
}
