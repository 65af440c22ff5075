#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, adds a recipe
# through the new-recipe window and saves three PNGs of the main window (1280 x 800): <name>-saisie.png
# (the window filled in), <name>-recette.png (the recipe shown with its analysed ingredients) and
# <name>.png (the shopping-list window).
#   tools/capture-ajout.sh [name.png] [build folder]
exec "$(dirname "$0")/capture-lance.sh" capture-ajout "${1:-capture-ajout.png}" "${2:-build}"
