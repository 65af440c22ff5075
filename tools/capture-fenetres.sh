#!/usr/bin/env bash
# Under a virtual X display of the size ECRAN (1280x800 by default), starts the program on a fresh copy of
# the built default folder, opens one scene (a window or a box, see tools/capture-fenetres/main.cpp) and
# saves the whole screen as a PNG.
#   ECRAN=1600x1000 tools/capture-fenetres.sh <scene> [image.png] [build folder]
ECRAN=${ECRAN:-1280x800} exec "$(dirname "$0")/capture-lance.sh" capture-fenetres "${2:-capture-$1.png}" "${3:-build}" "$1"
