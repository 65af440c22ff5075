#include "app/LancementMijotin.h"
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "platform/TraductionQt.h"
#include <QApplication>
#include <QScreen>
#include <clocale>
#include <malloc.h>
#include <sys/resource.h>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>
#include <new>
#include <system_error>

bool ApplicationMijotin::notify(QObject *destinataire, QEvent *evenement)
{
    int fin = -1;
    try {
        return QApplication::notify(destinataire, evenement);
    } catch (const std::bad_alloc &) {
        fin = ArretFauteDeMoyens(true);
    } catch (const std::system_error &) {
        fin = ArretFauteDeMoyens(false);
    }
    if (FinDemandee)
        FinDemandee(fin);
    return false;
}

bool PrepareProcessusMijotin()
{
    InstalleFinSurExceptionPerdue();
    // Under a limit of the address space, every thread would otherwise reserve a heap of its own (64 MB
    // each): the threads of the bulk walks then exhaust the limit with reservations alone, and the C
    // library ends the process without a word when a thread cannot register its own data. One heap for
    // all threads keeps the address space for what is really used.
    struct rlimit limite {};
    if (getrlimit(RLIMIT_AS, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
    // The window system reads its events on a thread of its own, and the accessibility bus and the
    // program's own jobs start theirs: threads alive together, each with its stack, as these.
    constexpr int kFilsEssayes = 3;
    std::vector<std::thread> fils;
    bool refuse = false;
    std::mutex garde;
    garde.lock();
    for (int i = 0; i < kFilsEssayes && !refuse; ++i) {
        try {
            fils.emplace_back([&garde] { std::lock_guard<std::mutex> attente(garde); });
        } catch (const std::system_error &) {
            refuse = true;
        }
    }
    garde.unlock();
    for (std::thread &f : fils)
        f.join();
    if (refuse)
        std::fputs("Le système refuse à Mijotin les fils d'exécution dont il a besoin (mémoire virtuelle ou nombre "
                   "de processus limités) : Mijotin ne peut pas démarrer. Fermez d'autres programmes ou relevez la "
                   "limite, puis relancez le logiciel.\n",
                   stderr);
    return !refuse;
}

int LanceMijotin(QApplication &app)
{
    // Numbers written by the program always use "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Mijotin"));
    InstalleTraductionQt();
    // The program ends through its own exit path (settings saved, folder lock released), not when a
    // window happens to be the last one.
    QApplication::setQuitOnLastWindowClosed(false);
    InstalleDialoguesGraphiques();
    InstalleFinMijotin();
    InstalleFenetresMijotin();

    ParametresDemarrage parametres;
    parametres.dossier = DossierLogicielDemande(QCoreApplication::arguments());
    parametres.dossierDefaut = DossierParDefautLivre(QCoreApplication::applicationDirPath());

    auto *demarrage = new frmDemarrage(parametres);
    demarrage->adjustSize();
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        demarrage->move(ecran->availableGeometry().center() - demarrage->rect().center());
    demarrage->show();

    const int code = app.exec();
    frmPrincipal::detruit();
    delete frmDemarrage::existante();
    VerrouDossier().libere();
    return code;
}
