#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, shows the
# recipe with the most recognised ingredients with a drawn photo, and saves the main window as a PNG.
#   tools/capture-recette.sh [image.png] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
image=$(realpath -m "${1:-capture-recette.png}")
build=${2:-build}
if [ ! -x "$build/tools/capture-recette" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target capture-recette dossier_defaut
fi
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/capture-recette" "$PWD/$build/share/mijotin/DossierDefaut" "$image"
