#!/usr/bin/env python3
"""Finds accented text that a source file hands to a Latin-1 reader.

The sources are UTF-8: a narrow literal holding "é" holds the two bytes C3 A9. Read as Latin-1
(QLatin1String, QLatin1StringView, QLatin1Char, QString::fromLatin1, the _L1 suffix) it becomes "Ã©",
and a comparison with it never matches; a narrow character literal 'é' is a multi-character int that
equals no character. Such text must go through QStringLiteral, u"" or QString::fromUtf8.

Usage:
  accents_sources.py DOSSIER...            exit status 1 and one line per finding when any is found
  accents_sources.py --controle FICHIER    checks the finder itself: the lines it reports in FICHIER
                                           must be exactly those that end with the comment "// fautif"
"""
import os
import re
import sys

# Readers that take their bytes as Latin-1.
LECTEURS_LATIN1 = {"QLatin1String", "QLatin1StringView", "QLatin1Char", "QLatin1Literal", "fromLatin1"}
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".cxx")

_LITTERAL = re.compile(
    r"""(?P<prefixe>u8|u|U|L)?(?:
          R"(?P<delim>[^()\\\s]{0,16})\((?P<brut>.*?)\)(?P=delim)"
        | "(?P<chaine>(?:\\.|[^"\\\n])*)"
        | '(?P<car>(?:\\.|[^'\\\n])*)'
        )""",
    re.VERBOSE | re.DOTALL,
)
_IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")


def jetons(texte):
    """Yields (kind, value, line) for identifiers, literals and punctuation; comments are skipped.
    A literal's value is (prefix, quote, content)."""
    i, n, ligne = 0, len(texte), 1
    while i < n:
        c = texte[i]
        if c == "\n":
            ligne += 1
            i += 1
        elif c.isspace():
            i += 1
        elif texte.startswith("//", i):
            fin = texte.find("\n", i)
            i = n if fin < 0 else fin
        elif texte.startswith("/*", i):
            fin = texte.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            ligne += texte.count("\n", i, fin)
            i = fin
        else:
            m = _LITTERAL.match(texte, i)
            if m:
                debut = ligne
                if m.group("brut") is not None:
                    valeur = (m.group("prefixe") or "", '"', m.group("brut"))
                elif m.group("chaine") is not None:
                    valeur = (m.group("prefixe") or "", '"', m.group("chaine"))
                else:
                    valeur = (m.group("prefixe") or "", "'", m.group("car"))
                ligne += texte.count("\n", m.start(), m.end())
                i = m.end()
                yield ("litteral", valeur, debut)
                continue
            m = _IDENT.match(texte, i)
            if m:
                yield ("ident", m.group(0), ligne)
                i = m.end()
            else:
                yield ("ponct", c, ligne)
                i += 1


def accentue(valeur):
    return any(ord(ch) > 0x7F for ch in valeur[2])


def _fin_groupe(liste, j):
    """Index of the token that closes the bracket opened at j."""
    profondeur = 0
    while j < len(liste):
        g, v, _ = liste[j]
        if g == "ponct" and v in "({[":
            profondeur += 1
        elif g == "ponct" and v in ")}]":
            profondeur -= 1
            if profondeur == 0:
                return j
        j += 1
    return len(liste) - 1


def _noms_accentues(liste):
    """Names whose own initialiser holds accented narrow text: `nom[] = {..."é"...}`, `nom = "é"` and the
    loop variable of `for (const char *nom : {..."é"...})`."""
    noms = set()
    for k, (genre, valeur, _) in enumerate(liste):
        if genre != "ident":
            continue
        j = k + 1
        while j < len(liste) and liste[j][1] == "[":
            j = _fin_groupe(liste, j) + 1
        if j + 1 >= len(liste) or liste[j][1] not in ("=", ":") or liste[j + 1][1] == ":":
            continue
        if liste[j][1] == ":" and liste[j + 1][1] != "{":
            continue
        debut = j + 1
        if liste[debut][0] == "ponct" and liste[debut][1] in "({":
            fin = _fin_groupe(liste, debut)
        else:
            fin = debut
            while fin < len(liste) and liste[fin][0] == "litteral":
                fin += 1
        if any(g == "litteral" and v[0] == "" and accentue(v) for g, v, _ in liste[debut:fin + 1]):
            noms.add(valeur)
    return noms


def constats(texte):
    """(line, reason) for each Latin-1 reading of accented text in one source text."""
    liste = list(jetons(texte))
    accentues = _noms_accentues(liste)
    trouves = []
    for k, (genre, valeur, ligne) in enumerate(liste):
        if genre == "litteral":
            prefixe, guillemet, _ = valeur
            suivant = liste[k + 1] if k + 1 < len(liste) else None
            if accentue(valeur) and prefixe == "" and guillemet == "'":
                trouves.append((ligne, "caractère accentué en littéral étroit"))
            elif accentue(valeur) and suivant and suivant[0] == "ident" and suivant[1] == "_L1":
                trouves.append((ligne, "suffixe _L1 sur un texte accentué"))
        elif genre == "ident" and valeur in LECTEURS_LATIN1:
            # The argument list that follows: every literal inside it is read as Latin-1.
            j = k + 1
            if j < len(liste) and liste[j][0] == "ponct" and liste[j][1] in "({":
                fin = _fin_groupe(liste, j)
                for g, v, l in liste[j + 1:fin]:
                    if g == "litteral" and accentue(v):
                        trouves.append((l, valeur + " sur un texte accentué"))
                # A name that the file initialises with accented text, read here through the reader.
                if fin > j + 1 and liste[j + 1][0] == "ident" and liste[j + 1][1] in accentues:
                    trouves.append((liste[j + 1][2], valeur + " sur « " + liste[j + 1][1] + " », un texte accentué"))
    return sorted(set(trouves))


def fichiers(dossiers):
    for dossier in dossiers:
        if os.path.isfile(dossier):
            yield dossier
            continue
        for racine, sous, noms in os.walk(dossier):
            sous[:] = sorted(s for s in sous if s != "fixtures" and not s.startswith("build"))
            for nom in sorted(noms):
                if nom.endswith(EXTENSIONS):
                    yield os.path.join(racine, nom)


def lit(chemin):
    with open(chemin, encoding="utf-8") as f:
        return f.read()


def controle(chemin):
    texte = lit(chemin)
    attendues = {i + 1 for i, l in enumerate(texte.split("\n")) if l.rstrip().endswith("// fautif")}
    trouvees = {ligne for ligne, _ in constats(texte)}
    if attendues != trouvees:
        print(f"{chemin}: lignes attendues {sorted(attendues)}, trouvées {sorted(trouvees)}")
        return 1
    print(f"{chemin}: {len(attendues)} lectures Latin-1 trouvées, aucune de trop")
    return 0


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--controle":
        return controle(arguments[1])
    if not arguments:
        print(__doc__)
        return 2
    total = 0
    for chemin in fichiers(arguments):
        for ligne, raison in constats(lit(chemin)):
            print(f"{chemin}:{ligne}: {raison} (QStringLiteral, u\"\" ou QString::fromUtf8)")
            total += 1
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
