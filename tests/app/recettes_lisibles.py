#!/usr/bin/env python3
"""Every recipe and every comment that can be read anywhere in a program folder, with nothing but the
format rules.

usage: recettes_lisibles.py <dossier>

Reads each pair of recipe files of the folder: the store (Recettes/Recettes.dat and Recettes2.dat), its
backups (Tmp/Recettes (sauvegarde).dat and Tmp/Recettes2 (sauvegarde).dat) and each pair of copies kept
aside in Tmp under one mention and date ("Recettes (<mention>).dat" with "Recettes2 (<mention>).dat"),
through lit_magasin. A damaged file still gives what comes before its damage: the complete six-line
entries from its start, the framed texts up to the first that does not read; the n-th entry goes with the
n-th text. Comments: the CR LF line pairs of Commentaire.dat, of its backup and of its kept copies whose
key line is eight upper-case hexadecimal digits.
Prints a JSON object {"recettes": [[title, body], ...], "commentaires": [[key, comment], ...]}, sorted.
"""
import glob
import json
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'recipes'))
import lit_magasin  # noqa: E402

CLE = re.compile(r'^[0-9A-F]{8}$')


def paires_de_fichiers(dossier):
    """The (entries, texts) pairs of the folder."""
    tmp = os.path.join(dossier, 'Tmp')
    paires = [(os.path.join(dossier, 'Recettes', 'Recettes.dat'), os.path.join(dossier, 'Recettes', 'Recettes2.dat'))]
    for entrees in glob.glob(os.path.join(glob.escape(tmp), 'Recettes (*).dat')):
        mention = os.path.basename(entrees)[len('Recettes '):]
        paires.append((entrees, os.path.join(tmp, 'Recettes2 ' + mention)))
    return paires


def recettes(entrees, textes, vue):
    """The (title, body) pairs a store of these two files gives, read through links in a scratch folder."""
    shutil.rmtree(vue, ignore_errors=True)
    os.makedirs(os.path.join(vue, 'Recettes'))
    for chemin, nom in ((entrees, 'Recettes.dat'), (textes, 'Recettes2.dat')):
        if os.path.exists(chemin):
            os.symlink(os.path.abspath(chemin), os.path.join(vue, 'Recettes', nom))
    d = lit_magasin.lit_dossier(vue)
    return [(e[0], t['corps']) for e, t in zip(d['entrees'], d['textes'])]


def commentaires(chemin):
    with open(chemin, 'rb') as f:
        lignes = f.read().split(b'\r\n')
    return [(lignes[i].decode('latin-1'), lignes[i + 1].decode('cp1252', 'replace'))
            for i in range(0, len(lignes) - 1, 2) if CLE.match(lignes[i].decode('latin-1'))]


def main():
    dossier = sys.argv[1]
    vue = tempfile.mkdtemp(prefix='recettes-lisibles-')
    try:
        lues = set()
        for entrees, textes in paires_de_fichiers(dossier):
            lues.update(recettes(entrees, textes, vue))
    finally:
        shutil.rmtree(vue, ignore_errors=True)
    notes = set()
    for chemin in [os.path.join(dossier, 'Recettes', 'Commentaire.dat')] + glob.glob(
            os.path.join(glob.escape(os.path.join(dossier, 'Tmp')), 'Commentaire (*).dat')):
        if os.path.exists(chemin):
            notes.update(commentaires(chemin))
    json.dump({'recettes': sorted(lues), 'commentaires': sorted(notes)}, sys.stdout, ensure_ascii=True)


if __name__ == '__main__':
    main()
