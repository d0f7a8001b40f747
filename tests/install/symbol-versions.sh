#!/usr/bin/env bash
# The greeting's Linux files open on every desktop of glibc OLDEST and later: none asks libc for
# a symbol of a newer version, and none asks for the C++ runtime's versions (GLIBCXX, CXXABI),
# which desktops of that age have older: the player carries its C++ runtime linked in.
#
#   symbol-versions.sh BIN FILES OLDEST     FILES lists the Linux files of a greeting
set -euo pipefail
bin=$1
files=$2
oldest=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t carried < <(grep -v '^$' "$files")
[ ${#carried[@]} -gt 1 ] || fail "the file table in $files is empty"
for f in "${carried[@]}"; do
  [ -f "$bin/$f" ] || fail "$f is not in $bin"
  versions=$(objdump -T "$bin/$f" | { grep -oE '\b(GLIBC|GLIBCXX|CXXABI)_[0-9][0-9.]*' || true; } \
             | sort -uV)
  for version in $versions; do
    case $version in
      GLIBC_*)
        newest=$(printf '%s\n' "${version#GLIBC_}" "$oldest" | sort -V | tail -n1)
        [ "$newest" = "$oldest" ] \
          || fail "$f needs $version, newer than glibc $oldest: $(objdump -T "$bin/$f" | grep -F "($version)" | awk '{print $NF}' | head -5 | tr '\n' ' ')";;
      *) fail "$f needs the C++ runtime's $version: $(objdump -T "$bin/$f" | grep -F "$version" | awk '{print $NF}' | head -5 | tr '\n' ' ')";;
    esac
  done
  echo "$f: needs ${versions:-no versioned symbol}" | tr '\n' ' '
  echo
done
