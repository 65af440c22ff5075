#!/usr/bin/env python3
"""The real mijotin executable started on a copy of the default folder that holds a store journal naming a
file outside the folder. The journal is well formed (written here from its format, zlib's CRC-32 at its
end), and each one, if obeyed, would damage the outside file:

  - an append to undo on "../dehors/x" (the file cut back),
  - a replacement to undo whose work file is the outside file, named by its absolute path (the file removed),
  - a replacement to finish whose target is the outside file, named by its absolute path (the file
    overwritten by a work file of the folder).

Each time: the program starts (" - Démarré" in Tmp/Rapport.tmp), the outside file is unchanged, the journal
written here is gone, the report says it was refused, and the store files are as they were.

    journal_hors_dossier.py <mijotin> <default folder>
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.parse
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'common'))
from outils_pilotes import attend, rapport  # noqa: E402

CONTENU_DEHORS = b"Fichier hors du dossier du logiciel\r\n" * 20
MAGASIN = [os.path.join("Recettes", n) for n in ("Recettes.dat", "Recettes2.dat", "Commentaire.dat")]


def chemin_journal(chemin):
    return urllib.parse.quote(chemin.encode("utf-8"), safe="/").encode("ascii")


def journal(operation, lignes):
    """The journal bytes: header, operation, one line per file, then "fin" and the CRC-32 of all before it."""
    b = b"MIJOTIN-JOURNAL 1\noperation " + urllib.parse.quote(operation.encode("utf-8"), safe="").encode("ascii") + b"\n"
    for l in lignes:
        b += b" ".join(x if isinstance(x, bytes) else str(x).encode("ascii") for x in l) + b"\n"
    return b + b"fin %x\n" % zlib.crc32(b)


def lit(chemin):
    try:
        with open(chemin, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def cas(mijotin, defaut, nom, fabrique):
    racine = tempfile.mkdtemp(prefix="journal-hors-dossier-")
    programme = None
    try:
        dossier = os.path.join(racine, "Mijotin")
        shutil.copytree(defaut, dossier)
        os.makedirs(os.path.join(dossier, "Tmp"), exist_ok=True)
        dehors = os.path.join(racine, "dehors", "x")
        os.makedirs(os.path.dirname(dehors))
        with open(dehors, "wb") as f:
            f.write(CONTENU_DEHORS)
        st = os.stat(dehors)
        chemin = os.path.join(dossier, "Tmp", "JournalMagasin.tmp")
        refuse = journal("suppression", fabrique(dossier, dehors, st))
        with open(chemin, "wb") as f:
            f.write(refuse)
        magasin = {n: lit(os.path.join(dossier, n)) for n in MAGASIN}

        env = dict(os.environ)
        env.pop("MIJOTIN_DOSSIER", None)
        env["QT_QPA_PLATFORM"] = "offscreen"
        programme = subprocess.Popen([mijotin, "--dossier", dossier], env=env)
        assert attend(lambda: " - Démarré" in rapport(dossier) or programme.poll() is not None, 120), \
            "%s : pas de ligne « - Démarré » dans Tmp/Rapport.tmp" % nom
        assert programme.poll() is None, "%s : le programme s'est arrêté (%d)" % (nom, programme.returncode)

        assert lit(dehors) == CONTENU_DEHORS, "%s : le fichier hors du dossier a changé : %r" % (nom, lit(dehors))
        # The refused journal is gone. The safety copy that the start launches in the background goes
        # through a journal of its own, which may stand at the same place for a moment.
        assert lit(chemin) != refuse, "%s : le journal est resté" % nom
        lignes = [l for l in rapport(dossier).split("\r\n") if "Journal des recettes refusé" in l]
        assert len(lignes) == 1, "%s : rapport sans la ligne du journal refusé :\n%s" % (nom, rapport(dossier))
        for n, avant in magasin.items():
            assert lit(os.path.join(dossier, n)) == avant, "%s : %s a changé" % (nom, n)
        print("%s : %s" % (nom, lignes[0]))
    finally:
        if programme is not None and programme.poll() is None:
            programme.send_signal(signal.SIGKILL)
            programme.wait()
        shutil.rmtree(racine, ignore_errors=True)


def main():
    mijotin, defaut = sys.argv[1], sys.argv[2]

    # Cut back to 3 bytes if the append were undone.
    def ajout(dossier, dehors, st):
        return [[b"ajout", chemin_journal("../dehors/x"), 3, st.st_size + 1000, st.st_dev, st.st_ino]]

    # Removed if the replacement were undone (its size differs from the one recorded).
    def travail_dehors(dossier, dehors, st):
        return [[b"remplace", chemin_journal("Recettes/Recettes.dat"), chemin_journal(dehors), st.st_size + 1,
                 st.st_dev, st.st_ino]]

    # Overwritten by the complete work file if the replacement were finished.
    def cible_dehors(dossier, dehors, st):
        travail = os.path.join(dossier, "Recettes", "Recettes.dat.tmp")
        with open(travail, "wb") as f:
            f.write(b"contenu venu du journal\r\n")
        t = os.stat(travail)
        return [[b"remplace", chemin_journal(dehors), chemin_journal("Recettes/Recettes.dat.tmp"), t.st_size,
                 t.st_dev, t.st_ino]]

    cas(mijotin, defaut, "ajout à annuler hors du dossier", ajout)
    cas(mijotin, defaut, "fichier de travail hors du dossier", travail_dehors)
    cas(mijotin, defaut, "cible hors du dossier", cible_dehors)
    print("ok")


if __name__ == "__main__":
    main()
