#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, ticks
# ingredients in the search by ingredients (one required, three wanted, one forbidden), presses
# "Proposer" and saves the main window with the ranked hits as a PNG (1280 x 800).
#   tools/capture-ingredients.sh [image.png] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
image=$(realpath -m "${1:-capture-ingredients.png}")
build=${2:-build}
if [ ! -x "$build/tools/capture-ingredients" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target capture-ingredients dossier_defaut
fi
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/capture-ingredients" "$PWD/$build/share/mijotin/DossierDefaut" "$image"
