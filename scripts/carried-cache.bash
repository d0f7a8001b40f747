# Sourced by the scripts that build libraries from Debian's source packages once per machine
# (carried-sdl2, windows-deps, web-deps): where their cache is, the key that names a cached
# build, one build at a time, and the build's log, shown only when it fails.

kimbo_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# cache_root [ROOT]: the folder given, else $KIMBO_CACHE, else /var/cache/kimbo; where that
# cannot be written, the user's cache folder.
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
