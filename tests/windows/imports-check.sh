#!/usr/bin/env bash
# The Windows files of the greeting open on any Windows: every DLL that the program and each
# carried DLL imports is carried too, or is one of the system's own; the program is a desktop
# program (no console window) and carries its icon, version information and manifest.
#
#   imports-check.sh BIN FILES PROGRAM SYSTEM-DLLS OBJDUMP WRESTOOL
set -euo pipefail
bin=$1 files=$2 program=$3 system_list=$4 objdump=$5 wrestool=$6

fail() { echo "FAIL: $*" >&2; exit 1; }
lower() { tr '[:upper:]' '[:lower:]'; }

mapfile -t carried < <(grep -v '^$' "$files")
[ ${#carried[@]} -gt 1 ] || fail "the file table in $files lists no Windows files"
declare -A is_carried is_system
for f in "${carried[@]}"; do
  [ -f "$bin/$f" ] || fail "$f is not in $bin"
  is_carried[$(lower <<< "$f")]=1
done
while read -r name; do
  is_system[$(lower <<< "$name")]=1
done < <(grep -v -e '^#' -e '^$' "$system_list")

total=0
for f in "${carried[@]}"; do
  headers=$("$objdump" -p "$bin/$f")
  imports=$(sed -n 's/^\s*DLL Name: \(.*\)$/\1/p' <<< "$headers")
  [ -n "$imports" ] || fail "$f imports nothing: is it a Windows program at all?"
  for dll in $imports; do
    key=$(lower <<< "$dll")
    [ -n "${is_carried[$key]:-}" ] || [ -n "${is_system[$key]:-}" ] \
      || fail "$f imports $dll, which is neither carried nor one of Windows' own"
  done
  size=$(stat -c %s "$bin/$f")
  total=$((total + size))
  echo "$f: $size bytes; imports $(echo $imports)"
done

# The player: a desktop program (subsystem 2, no console), with its resources.
headers=$("$objdump" -p "$bin/$program")
grep -qE '^Subsystem\s+0*2\s' <<< "$headers" \
  || fail "$program is not a desktop program: $(grep '^Subsystem' <<< "$headers")"
resources=$("$wrestool" -l "$bin/$program")
for type in group_icon version; do
  grep -q "\[type=$type " <<< "$resources" || fail "$program carries no $type resource: $resources"
done
grep -q -- "--type=24" <<< "$resources" || fail "$program carries no manifest: $resources"
echo "the Windows files come to $total bytes"
