#!/usr/bin/env python3
"""Independent reader of a recipe store, used by the tests to check the files byte for byte.

Reads Recettes/Recettes.dat, Recettes/Recettes2.dat, Tmp/IndexTitreRecette.tmp and
Tmp/IndexTxtRecette.tmp of the program folder given as argument, with nothing but the format rules:
six CR LF lines per entry; items "(" length ")" body with no separator; 20-byte title-index records
(little-endian 16-bit count, then that many characters: a blank and the 1-based byte position of the
entry); 16-byte content-index records (two little-endian doubles, position and size) followed by one
end record (position just after the last item, size of the last item; (1, 0) for no item).
Prints a JSON object; "erreurs" lists every rule the files break.
"""
import codecs
import json
import os
import struct
import sys

INDEFINIS = {0x81, 0x8D, 0x8F, 0x90, 0x9D}
# Windows-1252, the five bytes it leaves undefined read as the characters of the same number.
TABLE = ''.join(chr(b) if b in INDEFINIS else bytes([b]).decode('cp1252') for b in range(256))


def decode(octets):
    return codecs.charmap_decode(octets, 'strict', TABLE)[0]


def lit(chemin):
    try:
        with open(chemin, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None


def lit_dossier(dossier):
    """The store of the program folder, as a dict (the JSON object main prints)."""
    erreurs = []
    entrees_brut = lit(os.path.join(dossier, 'Recettes', 'Recettes.dat')) or b''
    textes_brut = lit(os.path.join(dossier, 'Recettes', 'Recettes2.dat')) or b''
    titre_brut = lit(os.path.join(dossier, 'Tmp', 'IndexTitreRecette.tmp'))
    texte_brut = lit(os.path.join(dossier, 'Tmp', 'IndexTxtRecette.tmp'))

    # Entries: every line ends with CR LF, six lines per entry.
    if entrees_brut and not entrees_brut.endswith(b'\r\n'):
        erreurs.append('Recettes.dat ne finit pas par CR LF')
    lignes = entrees_brut.split(b'\r\n')[:-1] if entrees_brut else []
    for l in lignes:
        if b'\r' in l or b'\n' in l:
            erreurs.append('fin de ligne isolée dans Recettes.dat')
    if len(lignes) % 6:
        erreurs.append('Recettes.dat : %d lignes, pas un multiple de 6' % len(lignes))
    entrees = []
    debuts = []
    pos = 1
    for i in range(0, len(lignes) - len(lignes) % 6, 6):
        debuts.append(pos)
        groupe = lignes[i:i + 6]
        entrees.append([decode(x) for x in groupe])
        pos += sum(len(x) + 2 for x in groupe)

    # Texts: "(" digits ")" body, back to back.
    textes = []
    p = 0
    while p < len(textes_brut):
        ouvrante = textes_brut[p:p + 1]
        fermante = {b'(': b')', b'[': b']'}.get(ouvrante)
        if fermante is None:
            erreurs.append('Recettes2.dat : pas de cadre à l\'octet %d' % (p + 1))
            break
        fin = textes_brut.find(fermante, p)
        if fin < 0 or fin - p > 7 or not textes_brut[p + 1:fin].isdigit():
            erreurs.append('Recettes2.dat : en-tête invalide à l\'octet %d' % (p + 1))
            break
        longueur = int(textes_brut[p + 1:fin])
        corps = textes_brut[fin + 1:fin + 1 + longueur]
        if len(corps) != longueur:
            erreurs.append('Recettes2.dat : texte tronqué à l\'octet %d' % (p + 1))
            break
        textes.append({'position': p + 1, 'taille': fin + 1 - p + longueur, 'cadre': ouvrante.decode(),
                       'corps': decode(corps)})
        p = fin + 1 + longueur

    # Title index: 20-byte records holding " " + position.
    index_titre = []
    if titre_brut is not None:
        if len(titre_brut) % 20:
            erreurs.append('IndexTitreRecette.tmp : taille %d pas multiple de 20' % len(titre_brut))
        for i in range(0, len(titre_brut) - len(titre_brut) % 20, 20):
            (n,) = struct.unpack_from('<H', titre_brut, i)
            texte = titre_brut[i + 2:i + 2 + n].decode('latin-1')
            if n > 18 or not texte.startswith(' ') or not texte[1:].isdigit():
                erreurs.append('IndexTitreRecette.tmp : enregistrement %d illisible' % (i // 20 + 1))
                index_titre.append(None)
            else:
                index_titre.append(int(texte[1:]))
        for k, d in enumerate(debuts):
            if k >= len(index_titre) or index_titre[k] != d:
                erreurs.append('IndexTitreRecette.tmp : enregistrement %d différent de %d' % (k + 1, d))

    # Content index: 16-byte records and the end record.
    index_texte = []
    if texte_brut is not None:
        if len(texte_brut) % 16:
            erreurs.append('IndexTxtRecette.tmp : taille %d pas multiple de 16' % len(texte_brut))
        for i in range(0, len(texte_brut) - len(texte_brut) % 16, 16):
            index_texte.append(list(struct.unpack_from('<dd', texte_brut, i)))
        attendu = [[float(t['position']), float(t['taille'])] for t in textes]
        attendu.append([float(len(textes_brut) + 1), float(textes[-1]['taille'] if textes else 0)])
        if index_texte != attendu:
            erreurs.append('IndexTxtRecette.tmp différent de %r' % (attendu,))

    return {'entrees': entrees, 'debuts': debuts, 'textes': textes, 'index_titre': index_titre,
            'index_texte': index_texte, 'erreurs': erreurs}


def main():
    json.dump(lit_dossier(sys.argv[1]), sys.stdout, ensure_ascii=True)


if __name__ == '__main__':
    main()
