/*
 * Runs the real start-up sequence on a throwaway copy of the default folder and turns the
 * resulting main window into a PNG. demarre() has to succeed before enregistre() is of use: they
 * share m_principale, which ferme() sets back to null. The copy sits inside a QTemporaryDir, so it
 * lasts no longer than the CaptureMijotin object.
 */
#include "CaptureMijotin.h"
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "platform/TraductionQt.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <clocale>
#include <cstdio>

CaptureMijotin::CaptureMijotin(const char *outil) : m_outil(outil)
{
    // On Unix, QApplication takes the C locale from the environment, so this must come after it; a
    // French locale would otherwise give C number functions a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Mijotin"));
    InstalleTraductionQt();
    QApplication::setQuitOnLastWindowClosed(false);
}

void CaptureMijotin::erreur(const QString &texte) const
{
    std::fprintf(stderr, "%s : %s\n", m_outil, qPrintable(texte));
}

frmPrincipal *CaptureMijotin::demarre(const QString &dossierDefaut, int largeur, int hauteur)
{
    InstalleDialoguesGraphiques();
    InstalleFinMijotin();
    InstalleFenetresMijotin();
    ParametresDemarrage parametres;
    m_dossier = m_racine.path() + QStringLiteral("/Mijotin");
    parametres.dossier = m_dossier;
    parametres.dossierDefaut = dossierDefaut;
    if (!m_racine.isValid() || !CopieDossierParDefaut(dossierDefaut, m_dossier)) {
        erreur(QStringLiteral("copie du dossier par défaut impossible"));
        return nullptr;
    }
    // Starts on a failure value, so a sequence cut short before it assigns issue still counts as
    // not started.
    IssueDemarrage issue = IssueDemarrage::AutreInstance;
    if (ExecuteAvecFin([&] { issue = SequenceDemarrage(parametres); }) >= 0 || issue != IssueDemarrage::Demarre) {
        erreur(QStringLiteral("démarrage interrompu"));
        return nullptr;
    }
    m_principale = frmPrincipal::existante();
    if (largeur > 0 && hauteur > 0) {
        m_principale->resize(largeur, hauteur);
        m_principale->move(0, 0);
    }
    return m_principale;
}

void CaptureMijotin::laisseTourner(int ms)
{
    const QDeadlineTimer fin(ms);
    // Each pass handles events for about 50 ms at most, so a slow handler can overrun ms; with 0
    // no events run.
    while (!fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool CaptureMijotin::image(QWidget *fenetre, const QString &chemin) const
{
    // A null window, as m_principale is after ferme(), skips the grab and takes the error path.
    const bool ecrit = fenetre && fenetre->grab().save(chemin, "PNG");
    if (!ecrit)
        erreur(QStringLiteral("image non écrite : ") + chemin);
    return ecrit;
}

void CaptureMijotin::ferme()
{
    frmPrincipal::detruit();
    m_principale = nullptr;
    VerrouDossier().libere();
}

bool CaptureMijotin::enregistre(const QString &chemin)
{
    const bool ecrit = image(m_principale, chemin);
    // Closes even when the image failed, so a retry needs a new demarre().
    ferme();
    return ecrit;
}
