#!/usr/bin/env bash
# Makes the Debian desktops that a greeting folder is tried on, each once (cached, see
# scripts/debian-root), and links FOLDER/SUITE to each: a Debian SUITE with the desktop's own
# X, font and picture libraries and a font, and none of SDL2, Vorbis, Ogg or Qt.
#
#   desktop-roots.sh FOLDER SUITE...
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
folder=$1
shift
mkdir -p "$folder"
for suite in "$@"; do
  # Debian 13 renamed libpng's package in its move to 64-bit time.
  case $suite in
    bullseye | bookworm) png=libpng16-16 ;;
    *) png=libpng16-16t64 ;;
  esac
  root=$("$scripts/debian-root" "$suite" desktop libx11-6 libxext6 libxcursor1 libxi6 libxrandr2 \
    libxfixes3 libxrender1 libxss1 libxinerama1 libfontconfig1 libfreetype6 libharfbuzz0b \
    libfribidi0 "$png" fonts-dejavu-core)
  ln -sfn "$root" "$folder/$suite"
  echo "$suite: $root"
done
