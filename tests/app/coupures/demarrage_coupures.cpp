// The child of the start-up kill test: works on a copy of a program folder, without any window.
//
//   demarrage_coupures recupere <dossier>
//       what a start does with the store before anything reads it: a journal left behind finished or
//       undone, the recipes counted, the content index rebuilt, entries and texts brought in step, the title
//       index rebuilt. Prints "JOURNAL..." for a journal it settled, "COMPTE-ECHEC" when the count fails
//       and "DESACCORD <entrées> <textes>" when entries and texts had to be brought in step.
//   demarrage_coupures demarre <dossier>
//       the same, then what the start does next with the backups: the settings read, the mark of a running
//       program written, and the safety copy, the crash question (when the last stop was not a normal one)
//       answered No as its default button does. Prints "QUESTION" when the question was asked.
//   demarrage_coupures travaille <dossier> <graine>
//       runs, for ever and at random, the start-up's own writes until it is killed: the safety copy of the
//       store over its backups, the restore of the backups over the store (as after "Oui" to the crash
//       question) and the end of that restore once the next start read the store whole (its mark
//       removed), the repair of a store with bytes or a text after its last recipe, and recipes added so
//       that the store and its backups differ. Before each one a line "B <json>" goes into
//       <dossier>/ops.log, and "E <microseconds>" after it, so the checker knows which one a kill
//       interrupted and how long each takes.
#include "enfant_coupures.h"
#include "platform/CheminsFichiers.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include "recipes/Rapport.h"
#include "shared/TableOptions.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {
std::mt19937 g_alea;

std::chrono::steady_clock::time_point g_debut;

void debut(const QJsonObject &op)
{
    enfant_coupures::trace("B " + QJsonDocument(op).toJson(QJsonDocument::Compact));
    g_debut = std::chrono::steady_clock::now();
}

// The end of a write, with how long it took in microseconds (the checker aims its kills with it).
void fin()
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_debut);
    enfant_coupures::trace("E " + QByteArray::number(qint64(us.count())));
}

int alea(int a, int b)
{
    return std::uniform_int_distribution<int>(a, b)(g_alea);
}

// The mark a start leaves in the settings while the program runs: a kill from there on is an unclean stop.
void marqueEnMarche()
{
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    SauveParametres();
}

// The store counted and indexed again, as the next start finds it.
bool recompte()
{
    OublieCachesMagasin();
    if (!ComptabiliseRecettes())
        return false;
    const int n = CreeIndexRecettes();
    if (n != NbRecettes)
        AccordeTextesEtEntrees(n);
    return ConstruitIndexTitre(false);
}

int travaille(const QString &dossier, unsigned graine)
{
    g_alea.seed(graine);
    enfant_coupures::g_journal = ::open(QFile::encodeName(dossier + QStringLiteral("/ops.log")).constData(),
                       O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (enfant_coupures::g_journal < 0)
        return 2;
    // The settings as a start loads them: the restore writes DERNIER_ARRET_NORMAL back.
    ChargeParametres(19200, 14400);
    marqueEnMarche();
    if (!recompte())
        return 3;
    TermineRecuperation();
    enfant_coupures::trace("PRET");
    for (int k = 1;; ++k) {
        const int choix = alea(0, 99);
        // A recipe added before each safety copy and restore, so that each has a store that differs from
        // the backups to write.
        if (choix < 90) {
            const QString tag = QStringLiteral("T%1x%2").arg(graine).arg(k);
            const QString titre = QStringLiteral("Titre ") + tag;
            const QString texte = QStringLiteral("Texte ") + tag + QStringLiteral("#") + QString(alea(0, 400), QLatin1Char('x'));
            debut({{"op", "ajout"}, {"titre", titre}, {"texte", texte}});
            AjouteRecetteMagasin(EntreeRecette{titre, QString(), QString(), QString(), "0", "2"}, texte, false);
            fin();
        }
        if (choix < 30) {
            continue;
        } else if (choix < 60) {
            debut({{"op", "sauvegarde"}});
            DernierArretNormal = true;
            SauvegardeSecurite();
            AttendSauvegardeSecurite();
            fin();
        } else if (choix < 90) {
            debut({{"op", "restauration"}});
            try {
                RecupereSauvegarde(false);
            } catch (const FinProgrammeDemandee &) {
            }
            fin();
            // The restore ends the program: the next start counts the store again, and is running; the store
            // read whole, the mark of the restore goes.
            marqueEnMarche();
            if (!recompte())
                return 3;
            debut({{"op", "fin-recuperation"}});
            TermineRecuperation();
            fin();
        } else {
            // Bytes after the last text (a foreign tail, or a text without its entry), then the start's
            // repair, which cuts them off after keeping the store aside.
            const bool texte = alea(0, 1) == 0;
            debut({{"op", "reparation"}, {"genre", texte ? "texte" : "octets"}});
            QByteArray queue = texte ? QByteArray("(5)extra") : QByteArray();
            for (int i = 0, n = texte ? 0 : alea(1, 20); i < n; ++i)
                queue += char(alea(0, 255));
            // Foreign bytes never begin as a text does.
            if (!texte && (queue[0] == '(' || queue[0] == '['))
                queue[0] = '\0';
            donnees::AjouteAuFichier(CheminsFichiers.CheminRecettes2, queue);
            if (!recompte())
                return 3;
            fin();
        }
    }
}

// The next start after a kill: the store recovered, then the backups as the start treats them. No
// responder is installed: the crash question gets its default answer, No, which keeps the backups.
int demarre()
{
    if (const int code = enfant_coupures::RecupereMagasin())
        return code;
    ChargeParametres(19200, 14400);
    const bool question = !DernierArretNormal;
    marqueEnMarche();
    SauvegardeSecurite();
    if (!AttendSauvegardeSecurite())
        return 5;
    if (question)
        std::fprintf(stdout, "QUESTION\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Ending the program (after a restore) comes back here instead.
    InstalleGestionnaireFinProgramme([](int code) { throw FinProgrammeDemandee{code}; });
    QString mode, dossier;
    if (enfant_coupures::LitArguments(argc, argv, mode, dossier) && mode == QLatin1String("demarre"))
        return demarre();
    return enfant_coupures::Lance(argc, argv, travaille);
}
