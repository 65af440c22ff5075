"""Pieces shared by the Python drivers of the tests that run our programs: the kill tests' command line,
scratch folder and child's log, and the end-to-end runs' report reading and waiting."""
import argparse
import json
import os
import shutil
import signal
import subprocess
import time


def arguments(coupures):
    """The command line of a kill driver: the child, the default program folder, the number of kills
    and the seed of its random choices. Returns the parser, for the driver's own options."""
    p = argparse.ArgumentParser()
    p.add_argument('programme')
    p.add_argument('defaut')
    p.add_argument('--coupures', type=int, default=coupures)
    p.add_argument('--graine', type=int, default=1)
    return p


def copie_dossier(defaut, dossier):
    """A program folder to work on: what the store needs copied from the default one, and an empty Tmp."""
    os.makedirs(os.path.join(dossier, 'Tmp'))
    for sous in ('Recettes', 'Structure', 'Parametres'):
        shutil.copytree(os.path.join(defaut, sous), os.path.join(dossier, sous))


def operations(journal):
    """The log a killed child kept ("B <json>" before each operation, a line "E" or "E <detail>" after it):
    the operations it completed, in order, and the one it was in (None when none)."""
    faites, en_cours = [], None
    with open(journal, 'rb') as f:
        for ligne in f.read().decode('utf-8').splitlines():
            if ligne.startswith('B '):
                en_cours = json.loads(ligne[2:])
            elif ligne == 'E' or ligne.startswith('E '):
                faites.append(en_cours)
                en_cours = None
    return faites, en_cours


def termine(racine, echec):
    """A kill driver's exit code: on a failed check the scratch folder is kept for a look (1), else removed (0)."""
    if echec:
        print('dossier gardé :', racine)
        return 1
    shutil.rmtree(racine, ignore_errors=True)
    return 0


def rapport(dossier):
    """The program's report Tmp/Rapport.tmp ("" while there is none)."""
    try:
        with open(os.path.join(dossier, 'Tmp', 'Rapport.tmp'), encoding='cp1252', newline='') as f:
            return f.read()
    except FileNotFoundError:
        return ''


def attend(condition, secondes):
    """Polls the condition until it holds (True) or the time is out (False)."""
    fin = time.monotonic() + secondes
    while time.monotonic() < fin:
        if condition():
            return True
        time.sleep(0.1)
    return False


def coupe_au_hasard(commande, alea, delai_max):
    """Starts the child, waits for its "PRET" line (its work starts then), lets it run a random time up to
    delai_max seconds and kills it. True when it had reached its work: a child killed before that was
    killed for nothing, and the kill does not count."""
    enfant = subprocess.Popen(commande, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    pret = enfant.stdout.readline() == 'PRET\n'
    if pret:
        time.sleep(alea.uniform(0.0, delai_max))
    enfant.send_signal(signal.SIGKILL)
    enfant.wait()
    enfant.stdout.close()
    if not pret:
        print('enfant jamais au travail (code %d)' % enfant.returncode)
    return pret
