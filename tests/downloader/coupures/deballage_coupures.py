#!/usr/bin/env python3
"""Kill test of the unpacking.

usage: deballage_coupures.py <deballage_coupures> <default folder> [--coupures N] [--graine G]

Packs a few thousand small files and a few large ones in several folders with Python's zipfile, and
leaves an older version of most of them (and files the archive does not hold) in a work folder. Runs one
unpacking to its end to know how long it takes, then N times: lays the older files again, unpacks, kills
the child with SIGKILL at a random moment and reads every file: each name must hold either its older
content or the archive's, whole; a name the archive adds is absent or whole; what the archive does not
name is untouched. Work files left by a kill are counted, never taken for a destination. Prints the
counts; fails when any check is wrong. The default folder is not used.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
import outils_pilotes  # noqa: E402


def contenus(alea):
    """name -> (older content or None when the name is new, the archive's content)."""
    mots = [b'farine', b'beurre', b'sucre', b'cuire', b'four', b'pincee']
    fichiers = {}
    for i in range(3000):
        nom = 'd%02d/f%04d.txt' % (i % 30, i)
        neuf = b' '.join(alea.choice(mots) for _ in range(alea.randint(150, 700)))
        ancien = None if i % 7 == 0 else b'ancien %d ' % i * alea.randint(1, 300)
        fichiers[nom] = (ancien, neuf)
    for i in range(4):
        nom = 'gros/g%d.bin' % i
        neuf = bytes(alea.getrandbits(8) for _ in range(200000)) * 5
        fichiers[nom] = (b'ancien gros %d' % i * 1000, neuf)
    return fichiers


def lit_arbre(dossier):
    """Every file under the folder: relative name -> content."""
    arbre = {}
    for racine, _, noms in os.walk(dossier):
        for n in noms:
            chemin = os.path.join(racine, n)
            with open(chemin, 'rb') as f:
                arbre[os.path.relpath(chemin, dossier)] = f.read()
    return arbre


def pose(dossier, fichiers, etrangers):
    shutil.rmtree(dossier, ignore_errors=True)
    for nom, (ancien, _) in list(fichiers.items()) + [(n, (c, None)) for n, c in etrangers.items()]:
        if ancien is None:
            continue
        chemin = os.path.join(dossier, nom)
        os.makedirs(os.path.dirname(chemin), exist_ok=True)
        with open(chemin, 'wb') as f:
            f.write(ancien)


def main():
    p = outils_pilotes.arguments(40)
    a = p.parse_args()
    alea = random.Random(a.graine)
    racine = tempfile.mkdtemp(prefix='deballage-coupures-')
    fichiers = contenus(alea)
    etrangers = {'d00/autre.txt': b'pas dans l\'archive', 'seul/garde.txt': b'garde'}
    archive = os.path.join(racine, 'a.zip')
    with zipfile.ZipFile(archive, 'w', compression=zipfile.ZIP_DEFLATED) as zf:
        for nom, (_, neuf) in fichiers.items():
            zf.writestr(nom, neuf, compress_type=zipfile.ZIP_STORED if nom.startswith('gros') else zipfile.ZIP_DEFLATED)

    travail = os.path.join(racine, 'travail')
    pose(travail, fichiers, etrangers)
    debut = time.monotonic()
    r = subprocess.run([a.programme, archive, travail], capture_output=True, timeout=300)
    duree = time.monotonic() - debut
    fautes = []
    if r.returncode != 0:
        fautes.append('déballage complet : code %d' % r.returncode)
    attendu = {n: neuf for n, (_, neuf) in fichiers.items()}
    attendu.update(etrangers)
    if lit_arbre(travail) != attendu:
        fautes.append('déballage complet : fichiers différents de l\'archive')

    compte = {'coupures': 0, 'anciens': 0, 'nouveaux': 0, 'absents': 0, 'travail': 0, 'faux': 0}
    t0 = time.monotonic()
    for i in range(a.coupures):
        pose(travail, fichiers, etrangers)
        if not outils_pilotes.coupe_au_hasard([a.programme, archive, travail], alea, duree * 1.1):
            print('coupure %d' % (i + 1))
            return outils_pilotes.termine(racine, True)
        compte['coupures'] += 1
        lu = lit_arbre(travail)
        erreurs = []
        for nom, (ancien, neuf) in fichiers.items():
            if nom not in lu:
                if ancien is None:
                    compte['absents'] += 1
                else:
                    erreurs.append('%s disparu' % nom)
            elif lu[nom] == neuf:
                compte['nouveaux'] += 1
            elif lu[nom] == ancien:
                compte['anciens'] += 1
            else:
                erreurs.append('%s ni ancien ni nouveau (%d octets)' % (nom, len(lu[nom])))
        for nom, contenu in etrangers.items():
            if lu.get(nom) != contenu:
                erreurs.append('%s changé' % nom)
        for nom in lu:
            if nom not in fichiers and nom not in etrangers:
                if os.path.basename(nom).startswith('.cueillon-') and nom.endswith('.part'):
                    compte['travail'] += 1
                else:
                    erreurs.append('%s en trop' % nom)
        if erreurs:
            compte['faux'] += 1
            print('coupure %d fausse : %s' % (i + 1, erreurs[:5]))
    print('déballage (%.0f ms) : %s en %.0f s' % (duree * 1000, ', '.join('%s %d' % kv for kv in compte.items()),
                                                  time.monotonic() - t0))
    # The kills must have fallen both before and after files were put in place.
    if compte['coupures'] > 5 and (compte['anciens'] == 0 or compte['nouveaux'] == 0):
        fautes.append('aucune coupure au milieu du déballage')
    for f in fautes:
        print(f)
    return outils_pilotes.termine(racine, compte['faux'] or fautes)


if __name__ == '__main__':
    sys.exit(main())
