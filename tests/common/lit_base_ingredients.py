#!/usr/bin/env python3
"""Independent reader of the ingredient base Structure/IngredIndex.dat of the program folder given as
argument, with nothing but the format rules: 332-byte little-endian packed records; names 40 bytes of
Windows-1252 padded with NUL; the five zones in order (groups by number, grouped ingredients by group
then upper-cased display name, ungrouped ingredients by upper-cased display name, synonyms then doses by
record attached to then upper-cased singular name); group k at record k; every reference pointing at a
record of the right kind.

It also makes the lookups the program makes, the way it makes them (zones bounded by the first and last
record of each kind, binary search on the key with the middle rounded half to even, then the walk down
and up from the record found), and checks that each finds what a plain scan of the file finds: the
synonyms and the doses of every ingredient and group, and the group of every grouped record.

Prints a JSON object; "erreurs" lists every rule the file breaks and every lookup that differs from the
scan; "recherches" counts the records whose synonyms or doses a lookup misses.
"""
import json
import struct
import sys

TAILLE = 332
# (field, offset, struct code), in the order of the record.
CHAMPS = [
    ('ACTIF', 0, 'h'), ('NOMAFFICHE', 2, '40s'), ('NOMSING', 42, '40s'), ('NOMPLUR', 82, '40s'),
    ('NOMSINGRECH', 122, '40s'), ('NOMPLURRECH', 162, '40s'), ('GROUPE', 202, 'f'), ('ESTGROUPE', 206, 'h'),
    ('DEFAUT', 208, 'h'), ('NUMDEFAUT', 210, 'h'), ('SOUSGROUPE', 212, 'f'), ('ESTSYNO', 216, 'h'),
    ('ESTDOSE', 218, 'h'), ('DOSE_GERE_DIETETIQUE', 220, 'h'), ('POIDSC_DOSE', 222, 'd'), ('RATTACHE', 230, 'h'),
    ('CALCRU', 232, 'd'), ('PROCRU', 240, 'd'), ('GLUCRU', 248, 'd'), ('LIPCRU', 256, 'd'), ('CALCUIT', 264, 'd'),
    ('PROCUIT', 272, 'd'), ('GLUCUIT', 280, 'd'), ('LIPCUIT', 288, 'd'), ('POIDSM', 296, 'd'), ('POIDSC', 304, 'd'),
    ('APPROX', 312, 'h'), ('TAUXPERTE', 314, 'd'), ('CAT', 322, 'f'), ('EtatIngredient', 326, 'f'),
    ('RESERVE', 330, 'h'),
]
assert CHAMPS[-1][1] + struct.calcsize('<' + CHAMPS[-1][2]) == TAILLE


def nom(octets):
    return octets.split(b'\0', 1)[0].decode('cp1252', errors='replace')


def champs(donnees, debut):
    c = {}
    for champ, decalage, code in CHAMPS:
        (v,) = struct.unpack_from('<' + code, donnees, debut + decalage)
        c[champ] = nom(v) if code == '40s' else v
    return c


def zones(enregs):
    """First and last record of the dose, synonym, ingredient and group zones (0 when empty)."""
    z = {'dose': [0, 0], 'syno': [0, 0], 'ingredient': [0, 0], 'groupe': [0, 0]}
    for k, e in enumerate(enregs, 1):
        cle = 'dose' if e['dose'] else 'syno' if e['syno'] else 'groupe' if e['estgroupe'] else 'ingredient'
        if z[cle][0] == 0:
            z[cle][0] = k
        z[cle][1] = k
    return z


def dichotomie(enregs, premier, dernier, cherche, cle):
    if premier < 1:
        return -1
    lo, hi = premier, dernier
    while lo <= hi:
        m = round((lo + hi) / 2)  # an exact half goes to the even number
        v = enregs[m - 1][cle]
        if v == cherche:
            return m
        if v < cherche:
            lo = m + 1
        else:
            hi = m - 1
    return -1


def rattaches(enregs, zone, r):
    """The records attached to r the program lists: the one found, then down, then up, inside the zone."""
    premier, dernier = zone
    m = dichotomie(enregs, premier, dernier, r, 'rattache')
    if m < 0:
        return []
    trouves = [m]
    k = m - 1
    while k >= premier and enregs[k - 1]['rattache'] == r:
        trouves.append(k)
        k -= 1
    k = m + 1
    while k <= dernier and enregs[k - 1]['rattache'] == r:
        trouves.append(k)
        k += 1
    return trouves


def verifie_recherches(enregs, erreurs):
    z = zones(enregs)
    manques = 0
    for r, e in enumerate(enregs, 1):
        if e['syno'] or e['dose']:
            continue
        rate = False
        for genre, zone, garde in (('synonymes', z['syno'], lambda f: f['syno'] and not f['dose']),
                                   ('doses', z['dose'], lambda f: f['dose'])):
            vus = sorted(rattaches(enregs, zone, r))
            balayes = [k for k, f in enumerate(enregs, 1) if garde(f) and f['rattache'] == r]
            if vus != balayes:
                rate = True
                erreurs.append('%s de %d (%s) : la recherche trouve %s, le fichier en a %s'
                               % (genre, r, e['affiche'], vus, balayes))
        manques += rate
        if e['groupe'] > 0:
            g = dichotomie(enregs, z['groupe'][0], z['groupe'][1], e['groupe'], 'groupe')
            balayes = [k for k, f in enumerate(enregs, 1)
                       if f['estgroupe'] and not f['syno'] and not f['dose'] and f['groupe'] == e['groupe']]
            if (g < 0) != (not balayes) or (g > 0 and g not in balayes):
                erreurs.append('groupe %g de %d (%s) : la recherche trouve %d, le fichier a %s'
                               % (e['groupe'], r, e['affiche'], g, balayes))
    return manques


def lit(chemin):
    with open(chemin, 'rb') as f:
        donnees = f.read()
    erreurs = []
    if len(donnees) % TAILLE:
        erreurs.append('taille %d non multiple de %d' % (len(donnees), TAILLE))
    enregs = []
    for k in range(len(donnees) // TAILLE):
        c = champs(donnees, k * TAILLE)
        enregs.append({
            'actif': c['ACTIF'] == -1, 'affiche': c['NOMAFFICHE'], 'sing': c['NOMSING'], 'plur': c['NOMPLUR'],
            'groupe': c['GROUPE'], 'estgroupe': c['ESTGROUPE'] == -1, 'defaut': c['DEFAUT'] == -1,
            'numdefaut': c['NUMDEFAUT'], 'sousgroupe': c['SOUSGROUPE'], 'syno': c['ESTSYNO'] == -1,
            'dose': c['ESTDOSE'] == -1, 'rattache': c['RATTACHE'], 'cat': c['CAT'], 'poidsm': c['POIDSM'],
        })
    cles = []
    for e in enregs:
        if e['dose']:
            cles.append((4, e['rattache'], e['sing'].upper()))
        elif e['syno']:
            cles.append((3, e['rattache'], e['sing'].upper()))
        elif e['estgroupe']:
            cles.append((0, e['groupe'], ''))
        elif e['groupe'] > 0:
            cles.append((1, e['groupe'], e['affiche'].upper()))
        else:
            cles.append((2, 0, e['affiche'].upper()))
    hors_ordre = 0
    for k in range(1, len(cles)):
        if cles[k] < cles[k - 1]:
            hors_ordre += 1
            erreurs.append('enregistrement %d avant %d hors ordre' % (k, k + 1))
    groupes = [k + 1 for k, c in enumerate(cles) if c[0] == 0]
    for k in groupes:
        if enregs[k - 1]['groupe'] != k:
            erreurs.append('groupe %d au numéro %g' % (k, enregs[k - 1]['groupe']))
    nbgroupes = len(groupes)
    for k, e in enumerate(enregs, 1):
        if e['dose'] or e['syno']:
            r = e['rattache']
            if not 1 <= r <= len(enregs) or enregs[r - 1]['syno'] or enregs[r - 1]['dose']:
                erreurs.append('%d rattaché à %d' % (k, r))
            elif e['groupe'] != enregs[r - 1]['groupe']:
                erreurs.append('%d : groupe %g, celui de %d est %g' % (k, e['groupe'], r, enregs[r - 1]['groupe']))
        elif e['estgroupe']:
            if not (e['sousgroupe'] <= 0 or 1 <= e['sousgroupe'] <= nbgroupes):
                erreurs.append('groupe %d sous %g' % (k, e['sousgroupe']))
            d = e['numdefaut']
            if d > 0 and (d > len(enregs) or enregs[d - 1]['groupe'] != e['groupe'] or enregs[d - 1]['estgroupe']):
                erreurs.append('groupe %d : défaut %d' % (k, d))
        elif not 0 <= e['groupe'] <= nbgroupes:
            erreurs.append('%d dans le groupe %g' % (k, e['groupe']))
    recherches = verifie_recherches(enregs, erreurs)
    return {'enregs': enregs, 'erreurs': erreurs, 'hors_ordre': hors_ordre, 'recherches': recherches}


if __name__ == '__main__':
    json.dump(lit(sys.argv[1] + '/Structure/IngredIndex.dat'), sys.stdout, ensure_ascii=True)
