#!/usr/bin/env python3
"""End-to-end run of the real mijotin executable on a virtual X display (run through xvfb-run):
start on a copy of the default folder, wait for " - Démarré" in Tmp/Rapport.tmp, check that a second
copy ends at once without touching the folder, close the main window as a window manager does when the
user clicks its close box (WM_DELETE_WINDOW), and check the settings written at the end.

    bout_en_bout.py <mijotin> <default folder>
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'common'))
from outils_pilotes import attend, rapport  # noqa: E402

X = ctypes.cdll.LoadLibrary("libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XInternAtom.restype = ctypes.c_ulong
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
X.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
X.XFlush.argtypes = [ctypes.c_void_p]

# The program makes and drops windows while the tree is walked: a window can be gone by the time its name
# is asked for. Xlib's default handler ends the process on that error; this one lets the call fail.
_GestionnaireErreurX = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_erreur_x = _GestionnaireErreurX(lambda display, erreur: 0)
X.XSetErrorHandler.argtypes = [_GestionnaireErreurX]
X.XSetErrorHandler(_ignore_erreur_x)


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def fenetres(display, fenetre):
    racine, parent = ctypes.c_ulong(), ctypes.c_ulong()
    enfants, nombre = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not X.XQueryTree(display, fenetre, ctypes.byref(racine), ctypes.byref(parent), ctypes.byref(enfants),
                        ctypes.byref(nombre)):
        return []
    liste = [enfants[i] for i in range(nombre.value)]
    resultat = []
    for f in liste:
        resultat.append(f)
        resultat.extend(fenetres(display, f))
    return resultat


def fenetre_principale(display):
    for f in fenetres(display, X.XDefaultRootWindow(display)):
        nom = ctypes.c_char_p()
        if X.XFetchName(display, f, ctypes.byref(nom)) and nom.value and nom.value.startswith(b"Mijotin ("):
            return f, nom.value.decode("latin-1")
    return None, None


def ferme(display, fenetre):
    ev = ClientMessage()
    ev.type = 33  # ClientMessage
    ev.send_event = 1
    ev.display = display
    ev.window = fenetre
    ev.message_type = X.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = X.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    ev.data[1] = 0  # CurrentTime
    X.XSendEvent(display, fenetre, 0, 0, ctypes.byref(ev))
    X.XFlush(display)


def reglages(dossier):
    with open(os.path.join(dossier, "Parametres", "Init.dat"), encoding="cp1252", newline="") as f:
        lignes = f.read().split("\r\n")
    return dict(l.split("=", 1) for l in lignes if "=" in l)


def main():
    mijotin, defaut = sys.argv[1], sys.argv[2]
    racine = tempfile.mkdtemp()
    dossier = os.path.join(racine, "Mijotin")
    shutil.copytree(defaut, dossier)
    demarrages = int(reglages(dossier).get("NB_DEMARRAGES", "0") or "0")
    env = dict(os.environ)
    env.pop("MIJOTIN_DOSSIER", None)
    programme = subprocess.Popen([mijotin, "--dossier", dossier], env=env)
    try:
        assert attend(lambda: " - Démarré" in rapport(dossier), 120), "pas de ligne « - Démarré » dans Tmp/Rapport.tmp"
        assert reglages(dossier)["DERNIER_ARRET_NORMAL"] == "N"
        assert reglages(dossier)["NB_DEMARRAGES"] == str(demarrages + 1)

        display = X.XOpenDisplay(None)
        assert display, "pas d'affichage X"
        trouve = [None]
        assert attend(lambda: trouve.__setitem__(0, fenetre_principale(display)) or trouve[0][0], 60), \
            "fenêtre principale introuvable"
        fenetre, titre = trouve[0]
        print("fenêtre principale :", titre)

        # A second copy on the same folder ends at once, silently, and writes nothing.
        avant = rapport(dossier), reglages(dossier)
        seconde = subprocess.run([mijotin, "--dossier", dossier], env=env, timeout=120)
        assert seconde.returncode == 0, seconde.returncode
        assert (rapport(dossier), reglages(dossier)) == avant

        ferme(display, fenetre)
        code = programme.wait(timeout=120)
        assert code == 0, "code de fin %d" % code
        r = reglages(dossier)
        assert r["DERNIER_ARRET_NORMAL"] == "O", r["DERNIER_ARRET_NORMAL"]
        assert r["NB_DEMARRAGES"] == str(demarrages + 1)
        assert int(r["LOGICIEL_LARGEUR"]) > 0 and int(r["LOGICIEL_HAUTEUR"]) > 0
        assert not os.path.exists(os.path.join(dossier, "mijotin.lock"))
        print("ok")
    finally:
        if programme.poll() is None:
            programme.kill()
        shutil.rmtree(racine, ignore_errors=True)


if __name__ == "__main__":
    main()
