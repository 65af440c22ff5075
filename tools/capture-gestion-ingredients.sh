#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, opens the
# ingredient manager on a search, opens the first ingredient found in the ingredient editor and saves
# both windows as a PNG.
#   tools/capture-gestion-ingredients.sh [image.png] [build folder] [text]
set -euo pipefail
cd "$(dirname "$0")/.."
image=$(realpath -m "${1:-capture-gestion-ingredients.png}")
build=${2:-build}
if [ ! -x "$build/tools/capture-gestion-ingredients" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target capture-gestion-ingredients dossier_defaut
fi
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/capture-gestion-ingredients" "$PWD/$build/share/mijotin/DossierDefaut" "$image" "${3:-carotte}"
