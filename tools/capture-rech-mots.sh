#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, runs a
# search by whole words in titles and texts from the search-by-words window, and saves the main window
# with the hits as a PNG.
#   tools/capture-rech-mots.sh [image.png] [build folder] [words]
set -euo pipefail
cd "$(dirname "$0")/.."
image=$(realpath -m "${1:-capture-rech-mots.png}")
build=${2:-build}
if [ ! -x "$build/tools/capture-rech-mots" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target capture-rech-mots dossier_defaut
fi
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/capture-rech-mots" "$PWD/$build/share/mijotin/DossierDefaut" "$image" "${3:-chocolat sucre}"
