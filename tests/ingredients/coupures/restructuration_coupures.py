#!/usr/bin/env python3
"""Kill test of the ingredient base's restructuring.

usage: restructuration_coupures.py <restructuration_coupures> <default folder> [--coupures N] [--recettes R]

Prepares a copy of the default program folder (records marked for deletion, R recipes naming them),
runs one restructuring to its end to know the files it leaves, then N times: restructures a fresh copy,
kills the child with SIGKILL at a random moment of the run, runs the start-up recovery and compares the
files with both ends, byte for byte: the entry file and the base must be the old ones together or the new
ones together, the text file never changes, and the count of records the start loads is the base's.
Prints the counts; fails when any check is wrong.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
import outils_pilotes  # noqa: E402

TAILLE_ENREG = 332
FICHIERS = {'entrees': ('Recettes', 'Recettes.dat'), 'textes': ('Recettes', 'Recettes2.dat'),
            'base': ('Structure', 'IngredIndex.dat')}


def lit(dossier):
    etat = {}
    for nom, chemin in FICHIERS.items():
        with open(os.path.join(dossier, *chemin), 'rb') as f:
            etat[nom] = f.read()
    return etat


def copie(source, cible):
    shutil.rmtree(cible, ignore_errors=True)
    shutil.copytree(source, cible)


def lance(programme, *args):
    r = subprocess.run([programme, *args], capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout


def main():
    p = outils_pilotes.arguments(30)
    p.add_argument('--recettes', type=int, default=3000)
    a = p.parse_args()
    alea = random.Random(a.graine)
    racine = tempfile.mkdtemp(prefix='restructuration-coupures-')
    depart = os.path.join(racine, 'depart')
    outils_pilotes.copie_dossier(a.defaut, depart)
    code, sortie = lance(a.programme, 'prepare', depart, str(a.recettes))
    if code != 0:
        print('préparation impossible :', code, sortie)
        return 1
    avant = lit(depart)

    # One whole run: the files a completed restructuring leaves, and how long it takes.
    complet = os.path.join(racine, 'complet')
    copie(depart, complet)
    code, sortie = lance(a.programme, 'restructure', complet)
    fait = [l.split() for l in sortie.splitlines() if l.startswith('FAIT ')]
    if code != 0 or not fait:
        print('restructuration complète impossible :', code, sortie)
        return 1
    duree = int(fait[0][1]) / 1000.0
    apres = lit(complet)
    fautes = []
    if apres['textes'] != avant['textes']:
        fautes.append('le fichier des textes a changé')
    if apres['entrees'] == avant['entrees'] or int(fait[0][2]) == 0:
        fautes.append('aucune recette corrigée')
    if len(apres['base']) >= len(avant['base']):
        fautes.append('aucun enregistrement supprimé')

    compte = {'coupures': 0, 'anciens': 0, 'nouveaux': 0, 'faux': 0, 'journaux': 0}
    travail = os.path.join(racine, 'travail')
    debut = time.monotonic()
    for i in range(a.coupures):
        copie(depart, travail)
        if not outils_pilotes.coupe_au_hasard([a.programme, 'restructure', travail], alea, duree * 1.2):
            print('coupure %d : dossier gardé : %s' % (i + 1, racine))
            return 1
        compte['coupures'] += 1
        code, sortie = lance(a.programme, 'recupere', travail)
        compte['journaux'] += sortie.count('JOURNAL')
        lu = lit(travail)
        base = [l.split() for l in sortie.splitlines() if l.startswith('BASE ')]
        recettes = [l.split() for l in sortie.splitlines() if l.startswith('RECETTES ')]
        erreurs = []
        if code != 0 or not base or not recettes or 'DESACCORD' in sortie:
            erreurs.append('récupération : %d %s' % (code, sortie.strip()))
        if lu['textes'] != avant['textes']:
            erreurs.append('le fichier des textes a changé')
        if lu['entrees'] == avant['entrees'] and lu['base'] == avant['base']:
            compte['anciens'] += 1
        elif lu['entrees'] == apres['entrees'] and lu['base'] == apres['base']:
            compte['nouveaux'] += 1
        else:
            erreurs.append('ni avant ni après (entrées %s, base %s)' % (
                'avant' if lu['entrees'] == avant['entrees'] else 'après' if lu['entrees'] == apres['entrees'] else '?',
                'avant' if lu['base'] == avant['base'] else 'après' if lu['base'] == apres['base'] else '?'))
        if base and int(base[0][1]) != len(lu['base']) // TAILLE_ENREG:
            erreurs.append('%s enregistrements chargés, %d dans la base' % (base[0][1], len(lu['base']) // TAILLE_ENREG))
        if recettes and recettes[0][1] != recettes[0][2]:
            erreurs.append('%s entrées, %s textes' % (recettes[0][1], recettes[0][2]))
        if erreurs:
            compte['faux'] += 1
            print('coupure %d fausse : %s' % (i + 1, erreurs))
    print('restructuration (%.0f ms) : %s en %.0f s' % (duree * 1000, ', '.join('%s %d' % kv for kv in compte.items()),
                                                       time.monotonic() - debut))
    for f in fautes:
        print(f)
    return outils_pilotes.termine(racine, compte['faux'] or fautes)


if __name__ == '__main__':
    sys.exit(main())
