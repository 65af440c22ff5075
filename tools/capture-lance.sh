#!/usr/bin/env bash
# Runs one of the reviewers' screenshot tools under a virtual X display on the built default folder,
# building it first when needed.
#   tools/capture-lance.sh <tool> <image.png> <build folder> [tool arguments...]
# ECRAN sets the virtual screen (1280x1024 by default).
set -euo pipefail
outil=$1 image=$(realpath -m "$2") build=$3
cd "$(dirname "$0")/.."
shift 3
if [ ! -x "$build/tools/$outil" ] || [ ! -d "$build/share/mijotin/DossierDefaut" ]; then
  scripts/install-deps
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$outil" dossier_defaut
fi
QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 ${ECRAN:-1280x1024}x24" \
  "$build/tools/$outil" "$PWD/$build/share/mijotin/DossierDefaut" "$image" "$@"
