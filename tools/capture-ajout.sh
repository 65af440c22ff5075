#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, adds a recipe
# through the new-recipe window and saves three PNGs of the main window (1280 x 800): the window filled
# in, the recipe shown with its analysed ingredients, and the shopping-list window.
#   tools/capture-ajout.sh [output folder] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
sortie=$(realpath -m "${1:-captures}")
build=${2:-build}
if [ ! -x "$build/tools/capture-ajout" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target capture-ajout dossier_defaut
fi
mkdir -p "$sortie"
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/tools/capture-ajout" "$PWD/$build/share/mijotin/DossierDefaut" "$sortie"
