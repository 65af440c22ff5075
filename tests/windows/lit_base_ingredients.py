#!/usr/bin/env python3
"""Independent reader of the ingredient base Structure/IngredIndex.dat of the program folder given as
argument, with nothing but the format rules: 332-byte little-endian packed records; names 40 bytes of
Windows-1252 padded with NUL; the five zones in order (groups by number, grouped ingredients by group
then upper-cased display name, ungrouped ingredients by upper-cased display name, synonyms then doses by
record attached to then upper-cased singular name); group k at record k; every reference pointing at a
record of the right kind. Prints a JSON object; "erreurs" lists every rule the file breaks.
"""
import json
import struct
import sys

FORMAT = '<h40s40s40s40s40sfhhhfhhhdhddddddddddhdff h'.replace(' ', '')
TAILLE = 332
assert struct.calcsize(FORMAT) == TAILLE


def nom(octets):
    return octets.split(b'\0', 1)[0].decode('cp1252', errors='replace')


def lit(chemin):
    with open(chemin, 'rb') as f:
        donnees = f.read()
    erreurs = []
    if len(donnees) % TAILLE:
        erreurs.append('taille %d non multiple de %d' % (len(donnees), TAILLE))
    enregs = []
    for k in range(len(donnees) // TAILLE):
        c = struct.unpack_from(FORMAT, donnees, k * TAILLE)
        enregs.append({
            'actif': c[0] == -1, 'affiche': nom(c[1]), 'sing': nom(c[2]), 'plur': nom(c[3]),
            'groupe': c[6], 'estgroupe': c[7] == -1, 'defaut': c[8] == -1, 'numdefaut': c[9],
            'sousgroupe': c[10], 'syno': c[11] == -1, 'dose': c[12] == -1, 'rattache': c[15],
            'cat': c[28],
        })
    zones = []
    for e in enregs:
        if e['dose']:
            zones.append((4, e['rattache'], e['sing'].upper()))
        elif e['syno']:
            zones.append((3, e['rattache'], e['sing'].upper()))
        elif e['estgroupe']:
            zones.append((0, e['groupe'], ''))
        elif e['groupe'] > 0:
            zones.append((1, e['groupe'], e['affiche'].upper()))
        else:
            zones.append((2, 0, e['affiche'].upper()))
    for k in range(1, len(zones)):
        if zones[k] < zones[k - 1]:
            erreurs.append('enregistrement %d avant %d hors ordre' % (k, k + 1))
    groupes = [k + 1 for k, z in enumerate(zones) if z[0] == 0]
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
    return {'enregs': enregs, 'erreurs': erreurs}


if __name__ == '__main__':
    json.dump(lit(sys.argv[1] + '/Structure/IngredIndex.dat'), sys.stdout, ensure_ascii=True)
