// The main window's whole-collection commands: sort, grammar check, orphan photos, re-indexing,
// re-saving, compression statistics, personal recipes made base recipes, and the photo cipher
// commands. The work itself is the store's (EntretienMagasin); these handlers ask, show the progress and
// tell the result.
#include "app/FenetresRecettes.h"
#include "app/Traitement.h"
#include "app/frmPrincipal.h"
#include "app/frmTraitementEnCours.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/EntretienMagasin.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Photos.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {
// Progress of a job over the recipes: the gauge when its percentage changes (which lets events run),
// the status text at most once a second.
class Avancement {
public:
    // Without a text function the object drives the gauge alone. The clock starts at construction,
    // so a job shorter than a second never shows a status text.
    explicit Avancement(std::function<QString(int p, int fait)> statut = {}) : m_statut(std::move(statut))
    {
        m_horloge.start();
    }
    // Callers hand this object over with std::ref, so the job updates this very clock and last
    // percentage, not those of a copy.
    void operator()(int fait, int total)
    {
        // The product is taken in 64 bits because an int would overflow past some 21 million
        // recipes. The division truncates: 37 of 250 gives 14. A total of zero counts as finished
        // and avoids dividing by zero.
        const int p = total > 0 ? int(qint64(fait) * 100 / total) : 100;
        // The clock restarts only after a text was shown, so calls in between cost one comparison
        // and their texts are never built.
        if (m_statut && m_horloge.elapsed() >= 1000) {
            AfficheStatut(m_statut(p, fait), QString(), true);
            m_horloge.restart();
        }
        // With 1000 recipes about ten calls in a row share a percentage, and only the first
        // reaches the gauge. 100 is held back here: termineTraitement draws it once the job has
        // returned.
        if (p != m_dernier && p < 100) {
            m_dernier = p;
            int jauge = p;
            AfficheJaugeTraitement(jauge);
        }
    }

private:
    // Receives the percentage, then the raw count of recipes done; a caller uses whichever suits
    // its text.
    std::function<QString(int, int)> m_statut;
    QElapsedTimer m_horloge;
    // No real percentage equals -1, so the first call gets through even at 0 %.
    int m_dernier = -1;
};

// The job's end: gauge full, busy state over, main window shown, progress window unloaded.
void termineTraitement()
{
    // Avancement stops at 99, so the full gauge has to come from here, whatever the job's outcome
    // was.
    AfficheJaugeTraitement(100);
    FinTraitement();
    frmPrincipal::instance()->show();
    frmTraitementEnCours::decharge();
}

// Common opening of the jobs that show the progress window. The gauge is reset before the window
// appears, so it does not open on the previous job's value. Both texts serve to stop a job; the
// callers here pass them empty, as their jobs take no stop callback.
void debutAvecProgression(const QString &bouton, const QString &confirmation)
{
    AfficheJaugeTraitement(0);
    frmTraitementEnCours::instance()->AfficheTraitement(bouton, confirmation);
    DebutTraitement();
}

const QString kCr = QStringLiteral("\r");
}

void frmPrincipal::MenuSpecial_TriRecettes_Click()
{
    // Comes before the recipe count is tested and the store is sorted, so that a recipe still
    // being edited is dealt with first.
    Fenetres().sauveModifRecette(true);
    if (NbRecettes == 0) {
        MsgBox(QStringLiteral("Aucune recette en base !"), IconeMessage::Exclamation);
        return;
    }
    if (MsgBox(QStringLiteral("Cette fonction permet de trier alphabétiquement les recettes par titre.\r\n"
                              "Cependant, cette opération peut prendre beaucoup de temps et\r\n"
                              " est inutile si vous n'avez ajouté aucune recette. \r\n\r\n"
                              "De plus, cette fonction efface la liste des recherches précédemment effectuées\r\n"
                              "et la liste des commissions.\r\n\r\n"
                              "Souhaitez-vous continuer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    DebutTraitement();
    frmListeRecettes *liste = frmListeRecettes::instance();
    // The searches are dropped before the sort runs, so they are gone even when the sort ends
    // without being done. The question above warns of this loss.
    liste->EffaceRecherchesMemorisees();
    Fenetres().afficheCadreListe();
    AfficheStatut(QStringLiteral("Tri des recettes"), QString(), true);
    debutAvecProgression(QString(), QString());
    Avancement avancement([](int p, int) { return QStringLiteral(" Tri en cours : ") + QString::number(p) + QStringLiteral(" %"); });
    const ResultatTri r = TrieMagasin(std::ref(avancement));
    // The shopping list was emptied with the sort: its tree shows it.
    if (LiensFenetres.ChargeArbreCommissions)
        LiensFenetres.ChargeArbreCommissions(-1);
    CocheIngredientsCommissions();
    // Runs for every outcome: the busy state and the progress window must not outlast a sort that
    // failed. The outcome is looked at only afterwards.
    termineTraitement();
    liens::MasqueCommentaire();
    if (r.issue != IssueReecriture::Faite)
        return;
    liste->ProposeRecettesHasard(0);
    // The first text is the singular and the second the plural; "#" marks the place of the number.
    MsgBox(TexteSelonNombre(r.deplacees, QStringLiteral("# recette déplacée."), QStringLiteral("# recettes déplacées.")),
           IconeMessage::Information);
}

// Works in two passes: the store first returns the numbers of the suspect recipes, under the
// gauge, then each one is read again and added to the result list.
void frmPrincipal::MenuSpecial_Grammaire_Click()
{
    if (NbRecettes == 0) {
        MsgBox(QStringLiteral("Aucune recette enregistrée !"), IconeMessage::Exclamation);
        return;
    }
    if (MsgBox(QStringLiteral("Cette fonction analyse et sort les recettes sans majuscules entre les phrases.\r\n"
                              "Souhaitez-vous la lancer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    frmListeRecettes *liste = frmListeRecettes::instance();
    // The tree is filled before the search, so it is ready when the loop below adds its results.
    liste->RemplitArbreTypes();
    Fenetres().afficheCadreListe();
    frmTraitementEnCours::instance()->AfficheTraitement(QString(), QString());
    AfficheJaugeTraitement(0);
    AfficheStatut(QStringLiteral("Vérification des textes erronés"), QString(), true);
    DebutTraitement();
    Avancement avancement;
    const std::vector<int> douteuses = RecettesGrammaireDouteuse(std::ref(avancement));
    // One object serves the whole loop, so what AjouteResultat keeps in it carries over from one
    // result to the next.
    SuiteTitres titres;
    int nombre = 0;
    for (int n : douteuses) {
        bool ok = false;
        const EntreeRecette e = LitFicheRecette(n, false, false, &ok);
        // A recipe that cannot be read, or that the list does not take, is passed over and not
        // counted: five suspects with one unreadable give four. The messages below therefore rely
        // on this count and not on the size of the vector.
        if (ok && liste->AjouteResultat(n, e, titres))
            ++nombre;
    }
    liste->CompteRecettesAffichees();
    termineTraitement();
    if (nombre == 0) {
        AfficheStatut(QStringLiteral("Aucune recette douteuse"), QString(), true);
        MsgBox(QStringLiteral("Pas de recette à la grammaire douteuse trouvée."), IconeMessage::Information);
    } else {
        AfficheStatut(TexteSelonNombre(nombre, QStringLiteral("# recette douteuse"), QStringLiteral("# recettes douteuses")),
                      QString(), true);
        liste->ListeRecettesAffichees->setVisible(true);
    }
}

void frmPrincipal::MenuSpecial_VerifiePhotos_Click()
{
    if (MsgBox(QStringLiteral("Cette fonction vérifie la présence des photos de toutes les recettes de la base.") + kCr
                   + QStringLiteral("Cette recherche peut occuper le système pendant beaucoup de temps.") + kCr + kCr
                   + QStringLiteral("Désirez-vous malgré tout la lancer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    if (NbRecettes == 0) {
        MsgBox(QStringLiteral("Il n'y a aucune recette dans la base !"), IconeMessage::Exclamation);
        return;
    }
    debutAvecProgression(QString(), QString());
    AfficheStatut(QStringLiteral("Vérifie les photos de recettes"), QString(), true);
    Avancement avancement;
    QStringList echecs;
    // Two results come back: the photos moved, as the return value, and the failures, through the
    // first argument. Both can be filled by the same run.
    const QStringList deplacees = DeplacePhotosOrphelines(echecs, std::ref(avancement));
    // The progress window is closed before any message, so the user answers with the job already
    // over.
    termineTraitement();
    if (!echecs.isEmpty())
        MsgBox(QStringLiteral("Impossible de déplacer ou d'écrire : ") + echecs.join(QStringLiteral(", ")),
               IconeMessage::Exclamation);
    // One moved photo or one failure is enough to open the text file; the "no problem" message
    // needs both lists empty. The path is quoted because the file name contains spaces.
    if (!deplacees.isEmpty() || !echecs.isEmpty())
        LanceFichier(QStringLiteral("\"") + DossierLogiciel + QStringLiteral("Photos sans recette.txt\""), true,
                     QStringLiteral("open"), QString(), QString(), QStringLiteral("2"), false);
    else
        MsgBox(QStringLiteral("Aucun problème détecté."), IconeMessage::Information);
}

void frmPrincipal::MenuReserve_IndexerTout_Click()
{
    if (NbRecettes == 0) {
        MsgBox(QStringLiteral("Aucune recette existante !"), IconeMessage::Exclamation);
        return;
    }
    if (MsgBox(QStringLiteral("Cette fonction déclenche la recherche automatique d'ingrédients sur la toutes les "
                              "recettes du logiciel.")
                   + kCr
                   + QStringLiteral("Elle peut occuper le système pendant beaucoup de temps et l'arrêter annule "
                                    "complètement ses modifications.")
                   + kCr + kCr + QStringLiteral("Désirez-vous malgré tout la lancer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    // The background indexing stops and stays off; its menu mark is left as it is.
    timerIndexation_->stop();
    AfficheJaugeTraitement(0);
    DebutTraitement();
    // An indexing pass already under way has to end before the full one starts. Events are run in
    // slices of at most 50 ms so that it can progress; with the timer stopped beforehand, no new
    // pass is started by it meanwhile.
    while (IndexationAleatoireEnCours)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    frmTraitementEnCours::instance()->AfficheTraitement(
        QStringLiteral("Annuler l'indexation des ingrédients"),
        QStringLiteral("Êtes-vous certain(e) d'annuler l'indexation des ingrédients ?\r\n"
                       "Si le traitement est arrêté, aucune modification ne sera prise en compte."));
    // Done after the wait and before the indexing, so that the full pass works on the recipes as
    // last edited.
    Fenetres().sauveModifRecette(true);
    // Taken after the wait above, so that the time spent waiting does not distort the estimate of
    // what remains.
    const QDateTime debut = QDateTime::currentDateTime();
    Avancement avancement([debut](int p, int fait) {
        // The fraction done is computed in floating point, as an integer division would give 0
        // until the last recipe: 250 of 1000 gives 0.25. An empty estimate leaves the " - Reste"
        // part out.
        const QString reste = TempsEcoule(debut, NbRecettes > 0 ? double(fait) / NbRecettes : 1.0);
        return QStringLiteral("Indexation : ") + QString::number(p) + QStringLiteral(" % (recette n° ")
               + QString::number(fait) + QStringLiteral(")") + (reste.isEmpty() ? QString() : QStringLiteral(" - Reste ") + reste);
    });
    ReindexeToutesRecettes(
        [] {
            // The click on the cancel button is only an event in the queue until it is processed;
            // without this call the stop flag read next could stay unset while the job runs.
            QCoreApplication::processEvents();
            return ArretTraitementDemande;
        },
        std::ref(avancement));
    // Reached both when the job went through and when it was stopped; this command shows no result
    // message.
    termineTraitement();
}

void frmPrincipal::MenuReserve_SauveTout_Click()
{
    if (MsgBox(QStringLiteral("Cette fonction re-sauve les recettes et est utile dans le cas d'un nouveau système de "
                              "compression.\r\nSouhaitez-vous continuer ?"),
               IconeMessage::Aucune, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    Fenetres().afficheCadreListe();
    debutAvecProgression(QString(), QString());
    // Three recipes done out of eight show as 37 %.
    Avancement avancement([](int p, int) {
        return QStringLiteral("Sauvegarde de toutes les recettes : ") + QString::number(p) + QStringLiteral(" %");
    });
    ResauveToutesRecettes(std::ref(avancement));
    termineTraitement();
}

void frmPrincipal::MenuReserve_StatCompression_Click()
{
    StatistiquesCompression();
}

void frmPrincipal::StatistiquesCompression()
{
    if (NbRecettes <= 0) {
        MsgBox(QStringLiteral("Aucune recette existante !"), IconeMessage::Exclamation);
        return;
    }
    DebutTraitement();
    AfficheStatut(QStringLiteral("Calcule le taux de compression des recettes"), QString(), true);
    // Built without a text function, so the status line set above stays in place and only the
    // gauge moves.
    Avancement avancement;
    const QString message = StatistiquesCompressionTexte(std::ref(avancement));
    // The message is shown while the busy state still holds; it ends once the user has closed the
    // box.
    MsgBox(message, IconeMessage::Information);
    FinTraitement();
}

void frmPrincipal::MenuReserve_RecettesPerso_Click()
{
    if (MsgBox(QStringLiteral("Êtes vous sûr(e) ?"), IconeMessage::Question, BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return;
    DebutTraitement();
    // The text gives the number of recipes scanned and ignores the percentage, which goes to the
    // gauge alone.
    Avancement avancement([](int, int fait) {
        return TexteSelonNombre(fait, QStringLiteral("# recette scannée"), QStringLiteral("# recettes scannées"));
    });
    int nombre = 0;
    // The count comes back through the first argument and is used only when the rewrite was done;
    // with any other outcome this handler shows no message but still ends the busy state.
    const IssueReecriture issue = BasculeRecettesPersonnelles(nombre, std::ref(avancement));
    if (issue == IssueReecriture::Faite)
        MsgBox(nombre > 0 ? TexteSelonNombre(nombre, QStringLiteral("# recette personnelle basculée en normal."),
                                             QStringLiteral("# recettes personnelles basculées en normal."))
                          : QStringLiteral("Aucune recette personnelle trouvée !"),
               IconeMessage::Information);
    FinTraitement();
}

void frmPrincipal::MenuReserve_CryptePhoto_Click()
{
    const QString choix = DialogueFichiersOuvrir(QStringLiteral("Choisissez un fichier"),
                                                 QStringLiteral("Fichiers photos (*.jpg *.jpeg)"), DossierLogiciel);
    if (choix.isEmpty()) {
        FinTraitement();
        return;
    }
    // The checks that follow all come before the first photo is processed, so a refused name
    // leaves no file written. An empty name passes them.
    const QString auteur = InputBox(QStringLiteral("Entrez le nom de l'auteur de la photo."));
    if (auteur.contains(QLatin1Char('#'))) {
        MsgBox(QStringLiteral("Le caractère # n'est pas autorisé."), IconeMessage::Exclamation);
        return;
    }
    if (auteur.size() >= 150) {
        MsgBox(QStringLiteral("Taille maxi : 150 caractères"), IconeMessage::Exclamation);
        return;
    }
    // The name must fit the Windows-1252 character set: "é" does, "ł" does not.
    if (!Codec1252::canEncode(auteur)) {
        MsgBox(QStringLiteral("Le nom de l'auteur contient un caractère qui ne peut pas être enregistré."),
               IconeMessage::Exclamation);
        return;
    }
    // One file: its path; several: the folder, then the names, separated by character 0.
    QStringList photos;
    if (choix.contains(QChar(0))) {
        // A folder "/photos" followed by "a.jpg" and "b.jpg" gives "/photos/a.jpg" and
        // "/photos/b.jpg". The loop starts at 1 because field 0 is the folder, and skips empty
        // fields, which would otherwise stand for the folder itself.
        const QStringList champs = choix.split(QChar(0));
        const QDir dossier(champs.first());
        for (qsizetype i = 1; i < champs.size(); ++i)
            if (!champs[i].isEmpty())
                photos << dossier.filePath(champs[i]);
    } else {
        photos << choix;
    }
    // Each ".CRY" file beside its photo.
    int faites = 0;
    QStringList ratees;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const QString cry = QFileInfo(photos[i]).absoluteDir().filePath(NomFichierCry(photos[i]));
        // A failure does not stop the batch: the name is kept for the message after the loop and
        // the next photo is tried.
        if (CryptePhoto(photos[i], auteur, cry))
            ++faites;
        else
            ratees << QFileInfo(photos[i]).fileName();
        // Counts photos handled, failed ones included: the first of three shows 33 %, the last 100
        // %. An empty list never enters the loop, so the division is never by zero.
        AfficheStatut(QStringLiteral("Cryptage : ") + QString::number(int((i + 1) * 100 / photos.size())) + QStringLiteral(" %"),
                      QString(), true);
    }
    if (!ratees.isEmpty())
        MsgBox(QStringLiteral("Problème lors du cryptage de : ") + ratees.join(QStringLiteral(", ")), IconeMessage::Exclamation);
    MsgBox(TexteSelonNombre(faites, QStringLiteral("# photo cryptée."), QStringLiteral("# photos cryptées.")),
           IconeMessage::Information);
    FinTraitement();
}

void frmPrincipal::MenuReserve_DecryptePhoto_Click()
{
    const QString source = DialogueFichierOuvrir(QStringLiteral("Choisissez un fichier"),
                                                 QStringLiteral("Fichiers photos cryptés (*.cry)"), DossierLogiciel);
    if (source.isEmpty())
        return;
    const QString motDePasse = InputBox(QStringLiteral("Entrez le mot de passe."));
    // Beside the chosen file; written whole in a work file first, so that a wrong password or a damaged
    // file leaves nothing behind.
    const QFileInfo fi(source);
    // Only the last extension is removed: "tarte.v2.cry" becomes "tarte.v2.JPG".
    const QString sortie = fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".JPG"));
    // Kept in the same folder as the result, hence on the same file system, which the rename below
    // needs.
    const QString travail = sortie + QStringLiteral(".tmp");
    QString auteur;
    const bool lue = LitPhotoCryptee(auteur, motDePasse, source, travail);
    // The rename is tried only after a complete read. std::rename replaces an existing photo of
    // that name on POSIX systems, where QFile::rename would refuse.
    const bool placee = lue && std::rename(QFile::encodeName(travail).constData(), QFile::encodeName(sortie).constData()) == 0;
    // Covers both failures, a photo that could not be read and a work file that could not be
    // renamed.
    if (!placee)
        QFile::remove(travail);
    // A photo that was read but not put in place is reported as a write failure; when the read
    // itself failed, this handler adds no message of its own.
    if (placee)
        MsgBox(QStringLiteral("Photo décryptée."), IconeMessage::Information);
    else if (lue)
        donnees::SignaleEchecEcriture(sortie);
}
