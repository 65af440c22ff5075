#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder, ticks
# ingredients in the search by ingredients (one required, three wanted, one forbidden), presses
# "Proposer" and saves the main window with the ranked hits as a PNG (1280 x 800).
#   tools/capture-ingredients.sh [image.png] [build folder]
exec "$(dirname "$0")/capture-lance.sh" capture-ingredients "${1:-capture-ingredients.png}" "${2:-build}"
