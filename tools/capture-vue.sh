#!/usr/bin/env bash
# Under a virtual X display, starts the program on a fresh copy of the built default folder with the
# main window at the size asked (1280 x 800 by default) and saves accueil.png (welcome panel),
# ingredients.png and mots.png (docked search windows) and impression.png (print dialog) in a folder.
#   tools/capture-vue.sh [output folder] [build folder] [width height]
sortie=${1:-captures-vue}
largeur=${3:-1280}
hauteur=${4:-800}
mkdir -p "$sortie"
ECRAN=$((largeur + 200))x$((hauteur + 200)) exec "$(dirname "$0")/capture-lance.sh" capture-vue "$sortie" "${2:-build}" "$largeur" "$hauteur"
