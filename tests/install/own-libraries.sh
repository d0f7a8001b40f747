#!/usr/bin/env bash
# Checks that the Linux player in FOLDER finds each library it carries beside itself, not the
# system's copy: the libraries it loads at start, and those it opens itself when it first needs
# them (the font engine), with what they load in turn. FILES lists the Linux files of a greeting.
set -euo pipefail
folder=$1
files=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t carried < <(grep -v '^$' "$files" | grep -vx KimboApp)
libs=$(ldd "$folder/KimboApp")
for lib in "${carried[@]}"; do
  grep -q "$lib =>" <<< "$libs" && continue
  # Not loaded at start: the player must name it to open it, from its own folder.
  grep -qxF "$lib" < <(strings "$folder/KimboApp") || fail "the player neither loads nor opens $lib"
  libs+=$'\n'"$(ldd "$folder/$lib")"
done
for lib in "${carried[@]}"; do
  if grep -q "$lib =>" <<< "$libs"; then
    grep -q "$lib => $folder/$lib" <<< "$libs" \
      || fail "the player in $folder loads $lib from elsewhere: $(grep "$lib" <<< "$libs" | head -1)"
  fi
done
