// Cueillon: entry point. The only argument is the parameter file that Mijotin wrote; the program folder
// is the one Mijotin works in (passed through MIJOTIN_DOSSIER).
#include "downloader/core/ParametresCueillon.h"
#include "downloader/fenetres/frmPrincipal.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/widgets/DialoguesGraphiques.h"

#include "platform/TraductionQt.h"
#include <QApplication>
#include <QFile>
#include <clocale>
#include <memory>

namespace {
// Unattended run (CUEILLON_AUTOMATIQUE names a journal file): every box is written to the journal and
// answered with its first button, so that a test can run the real program without a user.
class RepondeurJournal : public RepondeurDialogues {
public:
    explicit RepondeurJournal(const QString &chemin) : m_journal(chemin) { m_journal.open(QIODevice::Append); }
    ReponseMessage message(const DemandeDialogue &d) override
    {
        ecrit(d.texte);
        return d.boutons == BoutonsMessage::OuiNon || d.boutons == BoutonsMessage::OuiNonAnnuler ? ReponseMessage::Oui
                                                                                                 : ReponseMessage::Ok;
    }
    std::optional<QString> saisie(const DemandeDialogue &d) override
    {
        ecrit(d.texte);
        return std::nullopt;
    }

private:
    void ecrit(const QString &texte)
    {
        m_journal.write(texte.toUtf8() + '\n');
        m_journal.flush();
    }
    QFile m_journal;
};
}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cueillon"));
    InstalleTraductionQt();
    // Numbers written by the program always use "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The main window's closing ends the program, whatever other window is still open.
    app.setQuitOnLastWindowClosed(false);

    const QString journal = qEnvironmentVariable("CUEILLON_AUTOMATIQUE");
    std::unique_ptr<RepondeurJournal> repondeur;
    if (journal.isEmpty()) {
        InstalleDialoguesGraphiques();
    } else {
        repondeur = std::make_unique<RepondeurJournal>(journal);
        InstalleRepondeurDialogues(repondeur.get());
    }

    cueillon::frmPrincipal principale;
    principale.DefinitModeAutomatique(!journal.isEmpty());
    if (!principale.Form_Load(FichierParametresDesArguments(app.arguments().mid(1)), DossierLogicielDeLEnvironnement()))
        return 0;
    QObject::connect(&principale, &cueillon::frmPrincipal::programmeTermine, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    principale.show();
    const int code = app.exec();
    InstalleRepondeurDialogues(nullptr);
    return code;
}
