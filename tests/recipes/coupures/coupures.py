#!/usr/bin/env python3
"""Kill test of the recipe store.

usage: coupures.py <magasin_coupures> <default folder> [--serie S] [--coupures N] [--ancien]
                   [--entretien JOB [--travaux M]]

Copies what the store needs from the default program folder into a scratch folder, then N times: starts
the child changing the store at random, kills it with SIGKILL at a random moment, runs the start-up
recovery (the child's "recupere" mode), and reads the files back with nothing but their format rules
(lit_magasin.py, zlib's CRC-32 for the comment keys). The store read must be the one the completed
changes logged by the child give, with the interrupted change either lost or applied whole: every
recipe with its own title, text and comment, favourites and shopping list on the right recipes, and no
work file of a change left behind.
Prints the counts; fails when any check is wrong.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import lit_magasin  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
import outils_pilotes  # noqa: E402


def lignes(chemin):
    try:
        with open(chemin, 'rb') as f:
            brut = f.read()
    except FileNotFoundError:
        return []
    return [lit_magasin.decode(l) for l in brut.split(b'\r\n')[:-1]]


def cle(texte):
    return '%08X' % zlib.crc32(texte.encode('utf-16-le'))


# The work files of the store's changes and of its index caches, and the journal: none outlives the recovery.
TRAVAUX = ['Recettes/Recettes.dat.tmp', 'Recettes/Recettes2.dat.tmp', 'Recettes/Commentaire.dat.tmp',
           'Tmp/Favorites.dat.tmp', 'Tmp/Commissions2.tmp', 'Tmp/IndexTitreRecette.tmp.tmp',
           'Tmp/IndexTxtRecette.tmp.tmp', 'Tmp/JournalMagasin.tmp', 'Tmp/JournalMagasin.tmp.tmp']


def etat(dossier):
    """The recipes as the files hold them, and the rules they break."""
    d = lit_magasin.lit_dossier(dossier)
    erreurs = list(d['erreurs'])
    erreurs += ['fichier de travail laissé : %s' % t for t in TRAVAUX if os.path.exists(os.path.join(dossier, t))]
    entrees, textes = d['entrees'], d['textes']
    if len(entrees) != len(textes):
        erreurs.append('%d entrées, %d textes' % (len(entrees), len(textes)))
    commentaires = {}
    l = lignes(os.path.join(dossier, 'Recettes', 'Commentaire.dat'))
    for i in range(0, len(l) - 1, 2):
        commentaires.setdefault(l[i], l[i + 1])
    favorites = [int(x[1:-1]) for x in lignes(os.path.join(dossier, 'Tmp', 'Favorites.dat')) if len(x) > 2]
    l = lignes(os.path.join(dossier, 'Tmp', 'Commissions.dat'))
    courses = [(int(l[i]), l[i + 2]) for i in range(0, len(l) - 3, 4)]
    recettes = []
    cles = set()
    for i, (e, t) in enumerate(zip(entrees, textes)):
        corps = t['corps']
        perso = corps.startswith('[Perso]')
        texte = corps[7:] if perso else corps
        cles.add(cle(texte))
        recettes.append({'titre': e[0], 'texte': texte, 'perso': perso, 'com': commentaires.get(cle(texte)),
                         'fav': favorites.count(i + 1),
                         'courses': sorted(ing for n, ing in courses if n == i + 1)})
        mots = e[0].split(' ')
        if len(mots) == 3 and mots[0] == 'Titre':
            tag = mots[1]
            com = recettes[-1]['com']
            if not texte.startswith('Texte %s ' % tag) or (com is not None and not com.startswith('Commentaire %s ' % tag)):
                erreurs.append('recette %d : titre, texte et commentaire de recettes différentes' % (i + 1))
    for k, c in commentaires.items():
        if c.startswith('Commentaire T') and k not in cles:
            erreurs.append('commentaire orphelin %s' % c)
    for n in favorites:
        if not 1 <= n <= len(recettes):
            erreurs.append('favorite %d hors du magasin' % n)
    for n, ing in courses:
        if not 1 <= n <= len(recettes):
            erreurs.append('commission %d hors du magasin' % n)
    return recettes, erreurs


ACCENTS = [('éëèê', 'e'), ('âàä', 'a'), ('ïî', 'i'), ('ôö', 'o'), ('ùüû', 'u'), ('ç', 'c')]


def cle_tri(titre):
    """A title's sort key: blanks around it dropped, accented letters plain (either case), upper-cased."""
    t = titre.strip(' ')
    for accents, lettre in ACCENTS:
        for a in accents:
            t = t.replace(a, lettre).replace(a.upper(), lettre)
    return t.upper()


def applique(modele, op):
    # Each recipe copied on its own: the changes below replace its values, never change them in place.
    m = [dict(r) for r in modele]
    genre = op['op']
    if genre == 'ajout':
        m.append({'titre': op['titre'], 'texte': op['texte'], 'perso': op['perso'], 'com': None, 'fav': 0,
                  'courses': []})
    elif genre == 'commentaire':
        m[op['n'] - 1]['com'] = op['commentaire']
    elif genre == 'favori':
        m[op['n'] - 1]['fav'] += 1
    elif genre == 'course':
        r = m[op['n'] - 1]
        r['courses'] = sorted(r['courses'] + [op['ingredient']])
    elif genre == 'texte':
        m[op['n'] - 1].update(texte=op['texte'], perso=op['perso'])
    elif genre == 'titre':
        m[op['n'] - 1]['titre'] = op['titre']
    elif genre == 'suppression':
        del m[op['n'] - 1]
    elif genre == 'lot':
        for mod in op['mods']:
            if not mod['supprimee']:
                m[mod['n'] - 1].update(titre=mod['titre'], texte=mod['texte'], perso=mod['perso'])
        for mod in sorted(op['mods'], key=lambda x: -x['n']):
            if mod['supprimee']:
                del m[mod['n'] - 1]
    elif genre == 'tri':
        m = [r for _, r in sorted(enumerate(m), key=lambda x: (cle_tri(x[1]['titre']), x[0]))]
        for r in m:
            r['courses'] = []
    elif genre == 'perso':
        for r in m:
            r['perso'] = False
    elif genre not in ('resauve', 'indexation'):
        raise ValueError(genre)
    return m


def difference(a, b):
    if len(a) != len(b):
        return '%d recettes au lieu de %d' % (len(a), len(b))
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return 'recette %d : %r au lieu de %r' % (i + 1, x, y)
    return ''


def main():
    p = argparse.ArgumentParser()
    p.add_argument('programme')
    p.add_argument('defaut')
    p.add_argument('--serie', type=int, default=1)
    p.add_argument('--coupures', type=int, default=100)
    p.add_argument('--ancien', action='store_true')
    p.add_argument('--entretien', choices=['tri', 'resauve', 'indexation', 'perso'])
    p.add_argument('--travaux', type=int, default=0,
                   help="with --entretien: go on past --coupures until that many kills fell inside the job")
    a = p.parse_args()
    alea = random.Random(a.serie)
    env = dict(os.environ)
    env.pop('MIJOTIN_COUPURES_ANCIEN', None)
    if a.ancien:
        env['MIJOTIN_COUPURES_ANCIEN'] = '1'
    env.pop('MIJOTIN_COUPURES_ENTRETIEN', None)
    if a.entretien:
        env['MIJOTIN_COUPURES_ENTRETIEN'] = a.entretien
    racine = tempfile.mkdtemp(prefix='coupures-')
    dossier = os.path.join(racine, 'Mijotin')
    outils_pilotes.copie_dossier(a.defaut, dossier)
    journal = os.path.join(dossier, 'ops.log')

    def recupere():
        r = subprocess.run([a.programme, 'recupere', dossier], env=env, capture_output=True, text=True, timeout=120)
        return r.returncode, r.stdout

    compte = {'coupures': 0, 'faux': 0, 'nouvelles fautes': 0, 'interrompues appliquées': 0, 'interrompues perdues': 0,
              'sans opération en cours': 0, 'journaux terminés': 0, 'journaux annulés': 0, 'réparations': 0,
              'opérations': 0, 'travaux interrompus': 0}
    code, sortie = recupere()
    modele, erreurs = etat(dossier)
    if code != 0 or erreurs:
        print('magasin de départ illisible :', code, sortie, erreurs)
        return 1
    debut = time.monotonic()
    erreurs_avant = set()
    i = -1
    while True:
        i += 1
        if i >= a.coupures and (compte['travaux interrompus'] >= a.travaux or i >= 20 * max(a.coupures, a.travaux)):
            break
        open(journal, 'w').close()
        enfant = subprocess.Popen([a.programme, 'travaille', dossier, str(a.serie * 100000 + i)], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Wait for the child to be at work, then kill it at a random moment. Only the kill of a child at
        # work counts: one that never got to work or ended by itself fails the series.
        pret = False
        limite = time.monotonic() + 120
        while not pret and time.monotonic() < limite and enfant.poll() is None:
            with open(journal, 'rb') as f:
                pret = f.read(4) == b'PRET'
            if not pret:
                time.sleep(0.005)
        if pret:
            time.sleep(alea.uniform(0.0, 0.25))
        au_travail = pret and enfant.poll() is None
        enfant.send_signal(signal.SIGKILL)
        enfant.wait()
        if not au_travail:
            print('coupure %d : enfant %s (code %d)' % (i + 1, "arrêté seul" if pret else "jamais au travail",
                                                      enfant.returncode))
            print('dossier gardé :', racine)
            return 1
        compte['coupures'] += 1

        # The changes the child completed, and the one it was in.
        faites, en_cours = outils_pilotes.operations(journal)
        for fait in faites:
            modele = applique(modele, fait)
            compte['opérations'] += 1
        code, sortie = recupere()
        compte['journaux terminés'] += sortie.count('terminée')
        compte['journaux annulés'] += sortie.count('annulée')
        compte['réparations'] += sortie.count('DESACCORD')
        lu, erreurs = etat(dossier)
        if code != 0:
            erreurs.append('la récupération a échoué (%d) : %s' % (code, sortie))
        if en_cours is not None and a.entretien and en_cours['op'] == a.entretien:
            compte['travaux interrompus'] += 1
        if en_cours is None:
            bon = lu == modele
            compte['sans opération en cours'] += 1
        elif lu == modele:
            bon = True
            compte['interrompues perdues'] += 1
        else:
            apres = applique(modele, en_cours)
            bon = lu == apres
            if bon:
                compte['interrompues appliquées'] += 1
        if not bon or erreurs:
            compte['faux'] += 1
            # A store broken once stays broken: count apart the kills that broke something new.
            if not bon or not set(erreurs) <= erreurs_avant:
                compte['nouvelles fautes'] += 1
        erreurs_avant = set(erreurs)
        if not bon or erreurs:
            print('coupure %d fausse (%s) : %s %s' % (i + 1, en_cours and en_cours['op'], difference(lu, modele),
                                                      erreurs[:3]))
        # From here on the files are the reference: one wrong kill does not make every later one wrong.
        modele = lu
    duree = time.monotonic() - debut
    print('série %d%s : %s en %.0f s' % (a.serie, ' (ancienne suppression)' if a.ancien else
                                        (' (%s)' % a.entretien if a.entretien else ''),
                                        ', '.join('%s %d' % kv for kv in compte.items()), duree))
    return outils_pilotes.termine(racine, compte['faux'] or compte['réparations'] or compte['travaux interrompus'] < a.travaux)


if __name__ == '__main__':
    sys.exit(main())
