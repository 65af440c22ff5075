#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, runs a
# search by whole words in titles and texts from the search-by-words window, and saves the main window
# with the hits as a PNG.
#   tools/capture-rech-mots.sh [image.png] [build folder] [words]
exec "$(dirname "$0")/capture-lance.sh" capture-rech-mots "${1:-capture-rech-mots.png}" "${2:-build}" "${3:-chocolat sucre}"
