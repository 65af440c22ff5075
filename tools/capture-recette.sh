#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, shows the
# recipe with the most recognised ingredients with a drawn photo, and saves the main window as a PNG.
#   tools/capture-recette.sh [image.png] [build folder]
exec "$(dirname "$0")/capture-lance.sh" capture-recette "${1:-capture-recette.png}" "${2:-build}"
