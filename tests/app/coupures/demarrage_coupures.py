#!/usr/bin/env python3
"""Kill test of the start-up's own writes: the safety copy of the store over its backups, the restore of
the backups over the store, and the repair of a store with bytes after its last recipe.

usage: demarrage_coupures.py <demarrage_coupures> <default folder> [--coupures N] [--graine G]

Copies what the store needs from the default program folder into a scratch folder, with backups of it,
then N times: starts the child running those writes at random (and adding recipes, so that store and
backups differ), kills it with SIGKILL at a random moment (most often within a write of a chosen kind,
from the moment the child logs its beginning), runs the start-up recovery (the child's
"recupere" mode) and reads the store and both backups back with nothing but their format rules
(lit_magasin.py); then runs what the next start does with the backups (the child's "demarre" mode: the
safety copy, or the crash question answered No after an unclean stop) and reads them again. The store
must be whole and be the one the completed writes logged by the child give,
with the interrupted write either lost or done whole (a restore: the old store or the backups; a safety
copy: the old backups or the store); the backups must always be whole, one pair, never empty, and a
restore cut short must never let the next start refresh them from the store it was replacing.
Prints the counts; fails when any check is wrong.
"""
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'recipes'))
import lit_magasin  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
import outils_pilotes  # noqa: E402


# The write each kill aims at, in turn; None: a moment anywhere in the child's run.
CIBLES = ['restauration', 'sauvegarde', 'restauration', 'reparation', 'sauvegarde', 'restauration', 'ajout',
          'fin-recuperation', None]


def recettes(d):
    """The (title, text) pairs of a store read by lit_magasin, and the rules it breaks."""
    erreurs = list(d['erreurs'])
    if len(d['entrees']) != len(d['textes']):
        erreurs.append('%d entrées, %d textes' % (len(d['entrees']), len(d['textes'])))
    return [(e[0], t['corps']) for e, t in zip(d['entrees'], d['textes'])], erreurs


def sauvegardes(dossier, vue):
    """The backups, read as a store of their own through a folder whose files are links to them."""
    shutil.rmtree(vue, ignore_errors=True)
    os.makedirs(os.path.join(vue, 'Recettes'))
    erreurs = []
    for nom in ('Recettes', 'Recettes2'):
        copie = os.path.join(dossier, 'Tmp', nom + ' (sauvegarde).dat')
        if not os.path.exists(copie):
            erreurs.append('%s (sauvegarde).dat absent' % nom)
        elif os.path.getsize(copie) == 0:
            erreurs.append('%s (sauvegarde).dat vide' % nom)
        else:
            os.symlink(copie, os.path.join(vue, 'Recettes', nom + '.dat'))
    lu, e = recettes(lit_magasin.lit_dossier(vue))
    return lu, erreurs + ['sauvegarde : ' + x for x in e]


def travaux(dossier):
    """The work files (names ending in .tmp) in the folders the store and its copies live in."""
    return [os.path.relpath(f, dossier) for sous in ('Tmp', 'Recettes')
            for f in glob.glob(os.path.join(dossier, sous, '*.tmp'))]


def main():
    a = outils_pilotes.arguments(60).parse_args()
    alea = random.Random(a.graine)
    racine = tempfile.mkdtemp(prefix='demarrage-coupures-')
    dossier = os.path.join(racine, 'Mijotin')
    vue = os.path.join(racine, 'vue')
    outils_pilotes.copie_dossier(a.defaut, dossier)
    for nom in ('Recettes', 'Recettes2'):
        shutil.copy2(os.path.join(dossier, 'Recettes', nom + '.dat'), os.path.join(dossier, 'Tmp', nom + ' (sauvegarde).dat'))
    journal = os.path.join(dossier, 'ops.log')

    def recupere():
        r = subprocess.run([a.programme, 'demarre', dossier], capture_output=True, text=True, timeout=120)
        return r.returncode, r.stdout

    compte = {'coupures': 0, 'faux': 0, 'opérations': 0, 'sans écriture en cours': 0}
    for op in ('ajout', 'sauvegarde', 'restauration', 'fin-recuperation', 'reparation'):
        compte['pendant ' + op] = 0
    compte.update({'interrompues perdues': 0, 'interrompues faites': 0, 'journaux terminés': 0,
                   'journaux annulés': 0})
    code, sortie = recupere()
    magasin, erreurs = recettes(lit_magasin.lit_dossier(dossier))
    copies, e = sauvegardes(dossier, vue)
    if code != 0 or erreurs or e or copies != magasin:
        print('magasin de départ illisible :', code, sortie, erreurs, e)
        return 1
    # The work files a start leaves in place (the report, the index caches): any other one after a kill and
    # the recovery is a leftover, most of them as large as the store.
    travaux_admis = set(travaux(dossier)) | {os.path.join('Tmp', n) for n in ('Rapport.tmp', 'IndexTxtRecette.tmp',
                                                                            'IndexTitreRecette.tmp')}
    debut = time.monotonic()
    durees = {}
    for i in range(a.coupures):
        open(journal, 'w').close()
        enfant = subprocess.Popen([a.programme, 'travaille', dossier, str(a.graine * 100000 + i)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Most kills are aimed: once the child begins a write of the kind chosen, it dies at a random
        # moment within the time such a write has taken so far; the others fall anywhere.
        cible = CIBLES[i % len(CIBLES)]
        lu_jusqua = 0
        limite = time.monotonic() + 60
        pret = False
        ouverte = None  # the write begun and not ended yet, as far as the log tells
        while time.monotonic() < limite and enfant.poll() is None:
            with open(journal, 'rb') as f:
                f.seek(lu_jusqua)
                bloc = f.read()
            fin = bloc.rfind(b'\n') + 1
            lu_jusqua += fin
            for ligne in bloc[:fin].decode('utf-8').splitlines():
                if ligne.startswith('E ') and ouverte:
                    durees.setdefault(ouverte, []).append(int(ligne[2:]) / 1e6)
                    ouverte = None
                elif ligne.startswith('B '):
                    ouverte = json.loads(ligne[2:])['op']
                elif ligne == 'PRET':
                    pret = True
            if pret and (cible is None or ouverte == cible):
                break
            time.sleep(0.001)
        if cible is None:
            time.sleep(alea.uniform(0.0, 0.15))
        else:
            connues = sorted(durees.get(cible, [0.02]))
            time.sleep(alea.uniform(0.0, connues[len(connues) // 2] * 1.5))
        seul = enfant.poll()
        enfant.send_signal(signal.SIGKILL)
        enfant.wait()
        compte['coupures'] += 1

        # The mark of a restore names the copies of the store kept before it, which are all there.
        marque = os.path.join(dossier, 'Tmp', 'Recuperation.dat')
        manquantes = []
        if os.path.exists(marque):
            with open(marque, 'rb') as f:
                manquantes = [c for c in f.read().decode('cp1252').split('\r\n') if c and not os.path.exists(c)]

        # The writes the child completed, and the one it was in.
        faites, en_cours = outils_pilotes.operations(journal)
        for fait in faites:
            if fait['op'] == 'ajout':
                magasin = magasin + [(fait['titre'], fait['texte'])]
            elif fait['op'] == 'sauvegarde':
                copies = magasin
            elif fait['op'] == 'restauration':
                magasin = copies
            compte['opérations'] += 1
        code, sortie = recupere()
        compte['journaux terminés'] += sortie.count('terminée')
        compte['journaux annulés'] += sortie.count('annulée')
        lu, erreurs = recettes(lit_magasin.lit_dossier(dossier))
        lues, e = sauvegardes(dossier, vue)
        erreurs += e
        restes = sorted(set(travaux(dossier)) - travaux_admis)
        if restes:
            erreurs.append('fichiers de travail laissés : %s' % restes)
        # The copies kept aside by the repairs and the restores: the three most recent of each file, whatever
        # moment the kill fell on.
        for nom in ('Recettes', 'Recettes2'):
            gardees = glob.glob(os.path.join(dossier, 'Tmp', glob.escape(nom) + ' (avant *).dat'))
            if len(gardees) > 3:
                erreurs.append('%d copies de %s.dat gardées' % (len(gardees), nom))
        if manquantes:
            erreurs.append('copies nommées par la marque de récupération absentes : %s' % manquantes)
        # The recovery read the store whole: the restore, if any, is over.
        if os.path.exists(marque):
            erreurs.append('marque de récupération restée après un démarrage')
        if seul is not None:
            erreurs.append("l'enfant s'est arrêté de lui-même (%d)" % seul)
        if code != 0:
            erreurs.append('la récupération a échoué (%d) : %s' % (code, sortie))
        op = en_cours['op'] if en_cours else None
        if 'DESACCORD' in sortie and op != 'reparation':
            erreurs.append('entrées et textes désaccordés : ' + sortie.strip())
        # What the interrupted write may have left: before it, or after it whole.
        if op is None:
            compte['sans écriture en cours'] += 1
            possibles = [(magasin, copies)]
        else:
            compte['pendant ' + op] += 1
            if op == 'ajout':
                possibles = [(magasin, copies), (magasin + [(en_cours['titre'], en_cours['texte'])], copies)]
            elif op == 'sauvegarde':
                possibles = [(magasin, copies), (magasin, magasin)]
            elif op == 'restauration':
                possibles = [(magasin, copies), (copies, copies)]
            else:
                possibles = [(magasin, copies)]
        bon = (lu, lues) in possibles
        if bon and op is not None:
            compte['interrompues perdues' if (lu, lues) == possibles[0] else 'interrompues faites'] += 1
        if not bon or erreurs:
            compte['faux'] += 1
            print('coupure %d fausse (%s) : %d recettes, %d en sauvegarde, attendu %s %s'
                  % (i + 1, op, len(lu), len(lues), [(len(m), len(c)) for m, c in possibles], erreurs[:3]))
        # From here on the files are the reference: one wrong kill does not make every later one wrong.
        magasin, copies = lu, lues
    duree = time.monotonic() - debut
    print('démarrage : %s en %.0f s' % (', '.join('%s %d' % kv for kv in compte.items()), duree))
    print('durées médianes : %s' % ', '.join('%s %.1f ms' % (op, 1000 * sorted(d)[len(d) // 2])
                                               for op, d in sorted(durees.items())))
    return outils_pilotes.termine(racine, compte['faux'])


if __name__ == '__main__':
    sys.exit(main())
