#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, opens the
# ingredient manager on a search, opens the first ingredient found in the ingredient editor and saves
# both windows as a PNG; the main window takes the whole virtual screen (ECRAN, 1280x1024 by default).
#   tools/capture-gestion-ingredients.sh [image.png] [build folder] [text]
exec "$(dirname "$0")/capture-lance.sh" capture-gestion-ingredients "${1:-capture-gestion-ingredients.png}" "${2:-build}" "${3:-carotte}"
