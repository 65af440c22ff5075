#!/usr/bin/env python3
"""The real mijotin executable started on a 250,000-recipe store under address-space limits (the limit of
`ulimit -v`, set in the child before it runs the program). Each time the program either starts
(" - Démarré" in Tmp/Rapport.tmp), or ends by itself with code 1 after saying in French, on its error
stream, why it stops; it never aborts nor waits with no window. The store files are unchanged either way.

    limites_systeme.py <mijotin> <magasin_genere> <default folder>
"""
import hashlib
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
from outils_pilotes import attend, rapport  # noqa: E402

MAGASIN = [os.path.join("Recettes", n) for n in ("Recettes.dat", "Recettes2.dat", "Commentaire.dat")]
RECETTES = 250000

# Limit in KiB (as `ulimit -v`), and the stops it may end in: memory refused to the start-up, or no
# thread to be had before the windows.
MEMOIRE = "Mémoire insuffisante : Mijotin va s'arrêter."
FILS = "Le système refuse à Mijotin les fils d'exécution dont il a besoin"
CAS = [
    (100000, (FILS, MEMOIRE)),
    (150000, (FILS, MEMOIRE)),
    (200000, (MEMOIRE,)),
    (300000, (MEMOIRE,)),
    (450000, (MEMOIRE,)),
]


def empreinte(chemin):
    h = hashlib.sha256()
    with open(chemin, "rb") as f:
        for bloc in iter(lambda: f.read(1 << 20), b""):
            h.update(bloc)
    return h.hexdigest()


def limite(kio):
    def applique():
        resource.setrlimit(resource.RLIMIT_AS, (kio * 1024, kio * 1024))
    return applique


def main():
    mijotin, generateur, defaut = sys.argv[1], sys.argv[2], sys.argv[3]
    racine = tempfile.mkdtemp(prefix="limites-systeme-")
    echec = False
    try:
        dossier = os.path.join(racine, "Mijotin")
        shutil.copytree(defaut, dossier)
        os.makedirs(os.path.join(dossier, "Tmp"), exist_ok=True)
        subprocess.run([generateur, dossier, str(RECETTES)], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        # The shipped category index describes the shipped recipes; the question of a first start over an
        # earlier store is not what is tried here.
        categories = os.path.join(dossier, "Structure", "ContenusCategories.dat")
        if os.path.exists(categories):
            os.remove(categories)
        init = os.path.join(dossier, "Parametres", "Init.dat")
        with open(init, "rb") as f:
            reglages = b"".join(l if not l.startswith(b"NB_DEMARRAGES=") else b"NB_DEMARRAGES=5\r\n"
                                for l in f.read().splitlines(keepends=True))
        avant = {n: empreinte(os.path.join(dossier, n)) for n in MAGASIN}
        arrets = 0
        for kio, raisons in CAS:
            # Each start begins as after a normal end.
            with open(init, "wb") as f:
                f.write(reglages)
            for n in ("Rapport.tmp", "JournalMagasin.tmp"):
                if os.path.exists(os.path.join(dossier, "Tmp", n)):
                    os.remove(os.path.join(dossier, "Tmp", n))
            env = dict(os.environ)
            env.pop("MIJOTIN_DOSSIER", None)
            env["QT_QPA_PLATFORM"] = "offscreen"
            erreurs = os.path.join(racine, "erreurs-%d.txt" % kio)
            with open(erreurs, "wb") as sortie:
                programme = subprocess.Popen([mijotin, "--dossier", dossier], env=env, stderr=sortie,
                                             preexec_fn=limite(kio))
                attend(lambda: " - Démarré" in rapport(dossier) or programme.poll() is not None, 600)
                demarre = programme.poll() is None
                if demarre:
                    programme.send_signal(signal.SIGKILL)
                programme.wait()
            with open(erreurs, "rb") as f:
                texte = f.read().decode("utf-8", "replace")
            if demarre:
                if " - Démarré" not in rapport(dossier):
                    print("%d Kio : ni démarré ni arrêté" % kio)
                    echec = True
                else:
                    print("%d Kio : démarré" % kio)
            else:
                arrets += 1
                dit = [r for r in raisons if r in texte]
                print("%d Kio : code %d, %s" % (kio, programme.returncode, dit[0] if dit else "sans message"))
                if programme.returncode != 1 or not dit:
                    print(texte)
                    echec = True
            for n, e in avant.items():
                if empreinte(os.path.join(dossier, n)) != e:
                    print("%d Kio : %s a changé" % (kio, n))
                    echec = True
        # The smallest limits leave the program too little to start: the stops were tried.
        if arrets < 2:
            print("moins de deux arrêts : les limites n'ont rien essayé")
            echec = True
    finally:
        if not echec:
            shutil.rmtree(racine, ignore_errors=True)
        else:
            print("dossier gardé :", racine)
    print("échec" if echec else "ok")
    return 1 if echec else 0


if __name__ == "__main__":
    sys.exit(main())
