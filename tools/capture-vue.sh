#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder with the
# main window at the size asked (1280 x 800 by default) and saves accueil.png (welcome panel),
# ingredients.png and mots.png (docked search windows) and impression.png (print dialog) in a folder.
#   tools/capture-vue.sh [output folder] [build folder] [width height]
set -euo pipefail
cd "$(dirname "$0")/.."
sortie=$(realpath -m "${1:-captures-vue}")
build=${2:-build}
largeur=${3:-1280}
hauteur=${4:-800}
if [ ! -x "$build/tools/capture-vue" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target capture-vue dossier_defaut
fi
mkdir -p "$sortie"
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 $((largeur + 200))x$((hauteur + 200))x24" \
  "$build/tools/capture-vue" "$PWD/$build/share/mijotin/DossierDefaut" "$sortie" "$largeur" "$hauteur"
