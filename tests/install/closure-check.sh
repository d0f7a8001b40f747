#!/usr/bin/env bash
# The greeting folder opens on a stock desktop: every library the player and the libraries it
# carries ask for is either carried beside it or one that every desktop has, none is Qt, and each
# file that loads another carried library looks for it beside itself.
set -euo pipefail
bin=$1
files=$2
baseline=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t carried < <(grep -v '^$' "$files")
[ ${#carried[@]} -gt 1 ] || fail "the file table in $files is empty"
declare -A is_carried
for f in "${carried[@]}"; do
  [ -f "$bin/$f" ] || fail "$f is not in $bin"
  is_carried[$f]=1
done
mapfile -t base < <(grep -v '^#' "$baseline" | grep -v '^$')
declare -A on_baseline
for soname in "${base[@]}"; do on_baseline[$soname]=1; done

for f in "${carried[@]}"; do
  dynamic=$(readelf -d "$bin/$f")
  needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p' <<< "$dynamic")
  loads_carried=0
  for soname in $needed; do
    case $soname in libQt*) fail "$f needs the Qt library $soname";; esac
    if [ -n "${is_carried[$soname]:-}" ]; then
      loads_carried=1
    elif [ -z "${on_baseline[$soname]:-}" ]; then
      fail "$f needs $soname, which is neither carried nor on every desktop"
    fi
  done
  if [ $loads_carried = 1 ]; then
    grep -q '(RUNPATH).*\[\$ORIGIN\]' <<< "$dynamic" \
      || fail "$f loads carried libraries but does not look beside itself: $(grep -E 'R(UN)?PATH' <<< "$dynamic" || echo 'no run path')"
  fi
  echo "$f: $(stat -c %s "$bin/$f") bytes; needs $(echo $needed)"
done
total=0
for f in "${carried[@]}"; do total=$((total + $(stat -c %s "$bin/$f"))); done
echo "the carried files come to $total bytes"
