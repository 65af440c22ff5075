#!/usr/bin/env bash
# Starts Mijotin under a virtual X display on a fresh copy of the default folder, waits until it has
# started (" - Démarré" in Tmp/Rapport.tmp) and saves a screenshot of the screen.
#   tools/capture-principale.sh [image.png] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
image=$(realpath -m "${1:-capture-principale.png}")
build=${2:-build}
if [ ! -x "$build/bin/mijotin" ]; then
  scripts/install-deps
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIJOTIN_TESTS=OFF >/dev/null
  cmake --build "$build" --target mijotin dossier_defaut
fi
dossier=$(mktemp -d)/Mijotin
export MIJOTIN_BIN=$PWD/$build/bin/mijotin MIJOTIN_DOSSIER=$dossier IMAGE=$image
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  "$MIJOTIN_BIN" & pid=$!
  for i in $(seq 1 300); do
    iconv -f WINDOWS-1252 -t UTF-8 "$MIJOTIN_DOSSIER/Tmp/Rapport.tmp" 2>/dev/null | grep -q " - Démarré" && break
    sleep 0.1
  done
  sleep 2
  import -window root "$IMAGE"
  kill $pid; wait $pid || true'
echo "$image"
