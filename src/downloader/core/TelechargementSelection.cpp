/*
 * Downloads the selected entries of a tab-separated list file one after another, keeping that
 * file, the displayed list and the report in step. Demarre checks the options and fills the work
 * lists; then etape takes one entry through telechargeEntree, suite runs the waiting pauses or
 * schedules the next etape from the event loop, and fin closes the run. The stop request is held
 * by the TransfertHttp object, so the steps test it again after letting events run. Finished lines
 * are marked in the file during the run and removed by fin, because the stored line numbers must
 * stay valid until then.
 */
#include "downloader/core/TelechargementSelection.h"

#include "downloader/core/LiensHtml.h"
#include "downloader/core/ListeFichiers.h"
#include "downloader/core/ParametresCueillon.h"
#include "downloader/core/TransfertFichier.h"
#include "downloader/core/ZipArchive.h"
#include "platform/Dialogues.h"
#include "platform/TransfertHttp.h"
#include "shared/Evaluateur.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

// Cutting instead of rounding keeps a size just under a limit in its own unit: 1048575 bytes are
// 1023.999 Ko and give 1023.99, where rounding would give 1024 Ko.
double Tronque(double valeur, int decimales)
{
    const double facteur = std::pow(10.0, decimales);
    return std::trunc(valeur * facteur) / facteur;
}

QString TailleEnTexte(double octets, bool sansDecimales)
{
    const int d = sansDecimales ? 0 : 2;
    // Zero has its own text, so the next branch decides singular or plural for the other values
    // below 1024.
    if (octets == 0)
        return QStringLiteral("0 octet");
    if (octets < 1024)
        return TexteNombreRegional(Tronque(octets, d)) + (octets > 1 ? QStringLiteral(" octets") : QStringLiteral(" octet"));
    if (octets < 1048576)
        return TexteNombreRegional(Tronque(octets / 1024, d)) + QStringLiteral(" Ko");
    // Go is tested before the final return, which takes what is left, from 1048576 up to just
    // under 1073741824. For example 1572864 / 1048576 gives 1.5, shown in Mo.
    if (octets >= 1073741824)
        return TexteNombreRegional(Tronque(octets / 1073741824, d)) + QStringLiteral(" Go");
    return TexteNombreRegional(Tronque(octets / 1048576, d)) + QStringLiteral(" Mo");
}

QString TexteTempsPause(int secondes)
{
    return TexteSelonNombre(secondes, QStringLiteral("# seconde"), QStringLiteral("# secondes"));
}

// Columns of a list line are separated by tabs; the callers take the column number from an option
// through ColonneOption.
static QString colonneListe(const QString &ligne, int numero)
{
    return ExtraitChamp(ligne, numero, QStringLiteral("\t"));
}

ResumeSelection InfoSelection(const QList<bool> &selection)
{
    ResumeSelection r;
    const bool modeTaille = OptionActive(QStringLiteral("CALCULER_TAILLE_SELECTION"));
    // The column option is read only when sizes are wanted, since nothing else uses it.
    const int colonneTaille = modeTaille ? ColonneOption(QStringLiteral("COLONNE_TAILLE")) : 0;
    const QString chemin = CheminListeLocale();
    LignesListe liste;
    // The user is told here, so a caller that gets listeDisponible false can leave without a
    // message of its own, as Demarre does.
    if (!FichierExiste(chemin) || !LitListe(chemin, liste)) {
        MsgBox(QStringLiteral("La liste des fichiers du serveur n'est plus disponible !"), IconeMessage::Exclamation);
        r.listeDisponible = false;
        return r;
    }
    double total = 0;
    // Entry k of the selection belongs to line k of the file. Stopping at the shorter of the two
    // keeps both indexes in range; anything beyond it is not counted.
    const qsizetype n = std::min(liste.lignes.size(), selection.size());
    for (qsizetype k = 0; k < n; ++k) {
        if (!selection[k])
            continue;
        ++r.nbSelection;
        if (modeTaille)
            total += LitNombre(colonneListe(liste.lignes[k], colonneTaille));
    }
    r.texte = TexteSelonNombre(r.nbSelection, QStringLiteral("# sélection"), QStringLiteral("# sélections"));
    if (modeTaille)
        r.texte += QStringLiteral(" - ") + TailleEnTexte(total, false);
    return r;
}

bool OuvertureApresTelechargementPermise(const QString &fichier)
{
    // What the download server publishes for Mijotin: the manual (a PDF document) and the packages of a
    // new version. Whatever else a server delivers could be run by the application the desktop chose
    // for it (a ".desktop" entry, a script): it is never handed to the desktop.
    static const char *const types[] = {".pdf", ".zip", ".deb", ".tar.gz", ".tgz"};
    // Lower case makes "Manuel.PDF" match ".pdf". The size test below requires something before
    // the suffix, so a file named just ".pdf" is refused.
    const QString nom = NomFichierSansChemin(fichier).toLower();
    for (const char *t : types)
        if (nom.endsWith(QLatin1String(t)) && nom.size() > qsizetype(qstrlen(t)))
            return true;
    return false;
}

QString LigneFichierNonOuvert(const QString &fichier)
{
    return QStringLiteral("[Attention] Fichier enregistré sans être ouvert (ce type de fichier n'est pas ouvert "
                          "après le téléchargement) : ") +
           QDir::toNativeSeparators(fichier);
}

QString LigneEchec(const QString &texte, const QString &raison)
{
    // An empty reason falls back to a general text, so the line does not end on the colon.
    return QStringLiteral("[Attention] ") + ControlesVisibles(texte) + QStringLiteral(" non téléchargé : ") +
           (raison.isEmpty() ? QStringLiteral("échec du transfert") : raison);
}

bool FinApresTelechargement(int nbTelecharges, const QString &dernierFichier)
{
    // With no file there is nothing to open, and with several dernierFichier would stand for just
    // one of them.
    if (nbTelecharges != 1)
        return false;
    // A downloaded file is only ever handed to the user's application, never run, and only when it is
    // of a type the server publishes; otherwise the program stays open on the report that tells where
    // the file is.
    if (OptionActive(QStringLiteral("LANCER_APRES_TELECHARGEMENT"))) {
        // A refused type ends the choice here: the folder option below is not tried, and false
        // keeps the program open.
        if (!OuvertureApresTelechargementPermise(dernierFichier))
            return false;
        OuvreDocument(dernierFichier, true, QStringLiteral("open"));
        return true;
    }
    if (OptionActive(QStringLiteral("COMPARER_LISTE_A_VERSION"))) {
        OuvreDocument(CheminDuFichier(dernierFichier), true, QStringLiteral("explore"));
        return true;
    }
    return false;
}

TelechargementSelection::TelechargementSelection(TransfertHttp &inet, QObject *parent) : QObject(parent), m_inet(inet)
{
    // The timer repeats until tickPause stops it, so one start in commencePause covers a whole
    // countdown.
    connect(&m_timerPause, &QTimer::timeout, this, &TelechargementSelection::tickPause);
}

void TelechargementSelection::ajouteLigne(const QString &ligne)
{
    emit ligneAjoutee(ligne);
}

// Replaces the last report line, typically turning "[En cours]" into its result. Call it before
// adding any explanatory line for the same file, otherwise that added line would be the one
// replaced.
void TelechargementSelection::modifieDerniereLigne(const QString &ligne)
{
    emit derniereLigneModifiee(ligne);
}

bool TelechargementSelection::Demarre(const QStringList &textes, const QList<bool> &selection,
                                      const ConnexionCueillon &connexion, const QStringList &parametresIgnores)
{
    // A second start would overwrite the work lists of the current run. m_enCours is set after the
    // checks, so each refusal below leaves no run open.
    if (m_enCours)
        return false;
    const ResumeSelection resume = InfoSelection(selection);
    if (!resume.listeDisponible)
        return false;
    if (resume.nbSelection == 0) {
        MsgBox(QStringLiteral("Aucune sélection effectuée !"), IconeMessage::Exclamation);
        return false;
    }
    const QString valeurDestination = ValeurOption(QStringLiteral("CHEMIN_DESTINATION_FICHIER_SOURCE"));
    m_destination = AvecSeparateurFinal(valeurDestination);
    // The raw option value is tested for empty, so the refusal does not depend on what
    // AvecSeparateurFinal makes of an empty text.
    if (valeurDestination.isEmpty() || !QFileInfo(m_destination).isDir()) {
        MsgBox(QStringLiteral("Le chemin de destination ") + m_destination + QStringLiteral(" n'existe pas !"),
               IconeMessage::Exclamation);
        return false;
    }
    if (!DansDossierProgramme(m_destination)) {
        MsgBox(MessageDestinationRefusee(m_destination), IconeMessage::Exclamation);
        return false;
    }
    m_base = ValeurOption(QStringLiteral("ADRESSE_BASE_FICHIERS_SOURCES"));
    // The slash lets the base and the column value be joined directly. An empty base stays empty,
    // and the column value is then the whole address.
    if (!m_base.isEmpty() && !m_base.endsWith(QLatin1Char('/')))
        m_base += QLatin1Char('/');
    if (connexion.parametresParticuliers)
        ParametreProxy(m_inet, true, connexion.adresseProxy, connexion.portHttp, connexion.portFtp, QString(), QString());

    emit debut();
    for (const QString &cle : parametresIgnores)
        ajouteLigne(LigneParametreListeIgnore(cle));
    m_textesSelection.clear();
    m_lignesSelection.clear();
    m_indexAffichage.clear();
    // With entries A, B, C and B, C selected, the lines to treat are 2 and 3 (counted from 1), and
    // m_indexAffichage is 0, 1, 2: the place of each file line in the displayed list before any
    // removal.
    for (int i = 0; i < textes.size(); ++i) {
        if (i < selection.size() && selection[i]) {
            m_textesSelection.append(textes[i]);
            m_lignesSelection.append(i + 1);
        }
        m_indexAffichage.append(i);
    }
    // A request left from an earlier run would make the first etape go straight to fin.
    m_inet.EffaceArret();
    m_nbTelecharges = 0;
    m_nbDepuisPause = 0;
    m_octetsDepuisPause = 0;
    m_dernierFichier.clear();
    m_pausesEnAttente.clear();
    m_enCours = true;
    // The first entry starts from the event loop, so Demarre returns true before any transfer
    // begins.
    QTimer::singleShot(0, this, &TelechargementSelection::etape);
    return true;
}

void TelechargementSelection::etape()
{
    if (!m_enCours)
        return;
    // Both normal completion and a stop leave through fin, so the list file is cleaned up and the
    // end message shown in either case.
    if (m_textesSelection.isEmpty() || m_inet.ArretDemande()) {
        fin();
        return;
    }
    telechargeEntree();
    suite();
}

void TelechargementSelection::suite()
{
    // Pauses waiting after the entry just done, then the next entry. A stop skips the remaining pauses.
    if (!m_pausesEnAttente.isEmpty() && !m_inet.ArretDemande()) {
        // One pause is taken at a time. When it ends tickPause calls suite again, which takes the
        // next one or moves on to the next entry.
        commencePause(m_pausesEnAttente.takeFirst());
        return;
    }
    m_pausesEnAttente.clear();
    // Going through the event loop instead of calling etape directly keeps the call stack from
    // growing with the number of entries.
    QTimer::singleShot(0, this, &TelechargementSelection::etape);
}

void TelechargementSelection::telechargeEntree()
{
    // Text and line number are taken together; the two lists must keep the same length and order.
    const QString texte = m_textesSelection.takeFirst();
    const int numeroLigne = m_lignesSelection.takeFirst();
    LignesListe liste;
    LitListe(CheminListeLocale(), liste);
    // The number counts from 1 and stays valid because finished lines are marked, not removed,
    // during the run. A number past the end gives an empty line instead of an invalid access.
    const QString ligne = liste.lignes.value(numeroLigne - 1);

    const QString champ = colonneListe(ligne, ColonneOption(QStringLiteral("NUM_COLONNE_TELECHARGEE")));
    QString adresse = m_base + champ;
    QString nomLocal;
    if (!ValeurOption(QStringLiteral("NUM_COLONNE_NOUVEAUFICHIER")).isEmpty())
        nomLocal = colonneListe(ligne, ColonneOption(QStringLiteral("NUM_COLONNE_NOUVEAUFICHIER")));
    // The local name comes from its own column when that option is set and the column is filled,
    // otherwise from the last part of the remote name.
    if (nomLocal.isEmpty())
        nomLocal = NomFichierSansChemin(champ);
    const QString fichierLocal = m_destination + nomLocal;

    ajouteLigne(QStringLiteral("[En cours] ") + texte);
    // Lets the report show the new line and a click on stop be handled, which is why the request
    // is tested again before the transfer.
    QCoreApplication::processEvents();

    bool compte = false;
    if (!NomLocalAccepte(nomLocal)) {
        MsgBox(MessageNomLocalRefuse(nomLocal), IconeMessage::Exclamation);
        modifieDerniereLigne(QStringLiteral("[Erreur] ") + texte);
        ajouteLigne(QStringLiteral("[Attention] ") + MessageNomLocalRefuse(nomLocal));
        QCoreApplication::processEvents();
    } else if (m_inet.ArretDemande()) {
        // A stop asked while the line was shown: the transfer, which clears the request, is not started.
        modifieDerniereLigne(QStringLiteral("[Arrêt demandé] ") + texte);
    } else {
        double taille = -1;
        bool redirige = false;
        QString raison;
        if (TelechargeFichier(m_inet, adresse, fichierLocal, false, -1, m_jauge, taille, redirige, &raison)) {
            const qint64 octets = TailleFichier(fichierLocal);
            m_dernierFichier = fichierLocal;
            modifieDerniereLigne(QStringLiteral("[OK] ") + texte + QStringLiteral(" (") + TailleEnTexte(double(octets), false) +
                                 QStringLiteral(")"));
            // Adds the entry's own file; files fetched through its links are not added to this
            // total.
            m_octetsDepuisPause += double(octets);
            // With "N" the downloaded file is a page that serves to find links. The entry then
            // counts only if every kept link succeeded.
            if (ValeurOption(QStringLiteral("CONSERVER_LIEN_TELECHARGE")) == QLatin1String("N"))
                compte = RetelechargeLienDeSelection(fichierLocal, m_destination);
            else
                compte = true;
        } else {
            // A stop also makes the transfer return false. It gets its own mark and no reason
            // line, since nothing failed.
            const bool arret = m_inet.ArretDemande();
            modifieDerniereLigne((arret ? QStringLiteral("[Arrêt demandé] ") : QStringLiteral("[Erreur] ")) + texte);
            if (!arret)
                ajouteLigne(LigneEchec(texte, raison));
            QCoreApplication::processEvents();
        }
    }
    // An entry that does not count stays in the displayed list and unmarked in the file, so it can
    // be selected again later.
    if (!compte)
        return;

    ++m_nbTelecharges;
    const int index = m_indexAffichage.value(numeroLigne - 1, -1);
    if (index >= 0)
        emit entreeRetiree(index);
    // The file is read again just before it is rewritten, so the copy loaded before the transfer
    // does not overwrite a later change.
    LitListe(CheminListeLocale(), liste);
    if (numeroLigne - 1 < liste.lignes.size()) {
        // The mark keeps the line in place. Removing it now would shift the numbers still waiting
        // in m_lignesSelection.
        liste.lignes[numeroLigne - 1] = QStringLiteral("<Supprimé>") + liste.lignes[numeroLigne - 1];
        EcritListe(CheminListeLocale(), liste);
    }
    for (int k = numeroLigne; k < m_indexAffichage.size(); ++k)
        --m_indexAffichage[k];
    ++m_nbDepuisPause;

    if (m_textesSelection.isEmpty())
        return;  // no pause after the last entry
    // The total is compared in whole Ko: 2047 bytes count as 1. It returns to zero when the pause
    // is queued, so the next one needs a full new amount.
    if (OptionActive(QStringLiteral("PAUSE_SELON_TAILLE")) &&
        std::trunc(m_octetsDepuisPause / 1024) >= ValeurTexte(ValeurOption(QStringLiteral("TAILLE_DECLENCHE_PAUSE")))) {
        m_octetsDepuisPause = 0;
        m_pausesEnAttente.append(int(ValeurTexte(ValeurOption(QStringLiteral("DUREE_PAUSE_SELON_TAILLE")))));
    }
    if (OptionActive(QStringLiteral("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT"))) {
        // A count of 0 (or an empty value) means no count pause.
        const double nombre = std::trunc(ValeurTexte(ValeurOption(QStringLiteral("NB_FICHIERS_TELECHARGES_AVANT_PAUSE"))));
        // m_nbDepuisPause keeps growing through the run, and the remainder picks the moments: with
        // 3, the pause comes after counted entries 3, 6 and 9. If the size pause is due as well,
        // it was queued first and both take place.
        if (nombre >= 1 && std::fmod(double(m_nbDepuisPause), nombre) == 0) {
            const QString duree = ValeurOption(QStringLiteral("DUREE_PAUSE_ENTRE_TELECHARGEMENT"));
            // An empty duration gives 2 seconds.
            m_pausesEnAttente.append(duree.isEmpty() ? 2 : int(ValeurTexte(duree)));
        }
    }
}

// Starts the countdown and returns at once; the run resumes from tickPause. A pause of 3 shows 3,
// then 2, 1 and 0 at the ticks, and ends on the third one. A duration of 0 still lasts one tick.
void TelechargementSelection::commencePause(int secondes)
{
    m_enPause = true;
    m_tempsPause = secondes;
    emit pauseDebut(secondes);
    emit tempsPauseAffiche(TexteTempsPause(m_tempsPause));
    m_timerPause.start(m_intervallePause);
}

void TelechargementSelection::tickPause()
{
    if (!m_enPause)
        return;
    --m_tempsPause;
    emit tempsPauseAffiche(TexteTempsPause(m_tempsPause));
    if (m_tempsPause > 0)
        return;
    // The timer and the flag are reset before pauseFin, so its receivers see EnPause false, and
    // before suite, which may start another pause.
    m_timerPause.stop();
    m_enPause = false;
    emit pauseFin();
    suite();
}

// Records the request and returns. The run ends later, when the transfer or the next step sees it.
void TelechargementSelection::DemandeArret()
{
    m_inet.DemandeArret();
}

bool TelechargementSelection::ArretRapport()
{
    if (MsgBox(QStringLiteral("Êtes-vous sûr de vouloir interrompre le téléchargement (le fichier commencé ne sera pas "
                              "conservé) ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return false;
    DemandeArret();
    return true;
}

bool TelechargementSelection::ArretPause()
{
    if (MsgBox(QStringLiteral("Êtes-vous sûr de vouloir interrompre le téléchargement ?"), IconeMessage::Question,
               BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return false;
    // The request must come before tickPause: suite then drops the remaining pauses, where it
    // would otherwise start the next one.
    DemandeArret();
    // Tested after the answer: if the pause is already over, the request alone ends the run.
    if (m_enPause) {
        // Set to 1, the counter reaches 0 in the direct call below, so the pause ends by its usual
        // path: timer stopped, pauseFin emitted, suite called.
        m_tempsPause = 1;
        tickPause();
    }
    return true;
}

void TelechargementSelection::fin()
{
    // From here a remaining etape does nothing, and Demarre would accept a new run.
    m_enCours = false;
    LignesListe liste;
    if (LitListe(CheminListeLocale(), liste)) {
        QStringList restantes;
        // Dropping the marked lines makes the file match the displayed list again, with entry k on
        // line k + 1, as InfoSelection expects for the next selection.
        for (const QString &l : liste.lignes)
            if (!l.startsWith(QStringLiteral("<Supprimé>")))
                restantes.append(l);
        liste.lignes = restantes;
        EcritListe(CheminListeLocale(), liste);
    }
    // The existence test matters when links were followed with unpacking: m_dernierFichier then
    // still names the page, which has been deleted.
    if (m_nbTelecharges == 1 && OptionActive(QStringLiteral("LANCER_APRES_TELECHARGEMENT")) &&
        !OuvertureApresTelechargementPermise(m_dernierFichier) && FichierExiste(m_dernierFichier))
        ajouteLigne(LigneFichierNonOuvert(m_dernierFichier));
    // The run is over: its stop button goes before the end message is shown.
    emit arretIndisponible();
    QString message;
    if (m_nbTelecharges == 0)
        message = QStringLiteral("Aucun fichier téléchargé.");
    else if (m_nbTelecharges == 1)
        message = QStringLiteral("Un fichier téléchargé avec succès.");
    else
        message = QString::number(m_nbTelecharges) + QStringLiteral(" fichiers téléchargés avec succès.");
    MsgBox(message, IconeMessage::Information);
    // Sent after the end message returns, once the list file has been rewritten.
    emit termine(m_nbTelecharges);
}

bool TelechargementSelection::RetelechargeLienDeSelection(const QString &nomFichierAAnalyser,
                                                          const QString &cheminDestination)
{
    ListeAuto adresses, genres;
    ExtraitLiensHTML(nomFichierAAnalyser, ValeurOption(QStringLiteral("ADRESSE_BASE_LIENS_INTERNET")), adresses, genres);
    // The page is deleted before the links are fetched, so a link with the same local name is not
    // removed with it.
    SupprimeFichier(nomFichierAAnalyser);

    // Both filters ignore letter case, and an empty one lets every link through. A link must pass
    // both to be kept.
    const QString garde = Majuscules(ValeurOption(QStringLiteral("SUPPR_LIENS_DIFF_TXT2")));
    const QString extension = Majuscules(ValeurOption(QStringLiteral("CONSERVER_UNE_SEULE_EXTENSION")));
    QStringList liens;
    for (int i = 0; i < adresses.NbElementsListe(); ++i) {
        const QString a = adresses.RenvoieElement(i);
        if (!garde.isEmpty() && !Majuscules(a).contains(garde))
            continue;
        if (!extension.isEmpty() && ExtensionFichier(Majuscules(a)) != extension)
            continue;
        liens.append(a);
    }
    // Also reached when the filters rejected every link. False leaves the entry in the list.
    if (liens.isEmpty()) {
        ajouteLigne(QStringLiteral("[Attention] Aucun lien dans le fichier téléchargé"));
        return false;
    }

    const bool decompresse = OptionActive(QStringLiteral("DECOMPRESSER_LIEN_ZIP"));
    const QString dossier = AvecSeparateurFinal(cheminDestination);
    bool tousReussis = true;
    for (QString adresse : liens) {
        // A stop returns false even if earlier links succeeded; their files stay in the folder,
        // but the entry is not counted.
        if (m_inet.ArretDemande())
            return false;
        const QString nom = NomFichierSansChemin(adresse);
        // The page's own text: a control character in it is shown as a mark (only a refused name has one).
        ajouteLigne(QStringLiteral("[En cours] ") + ControlesVisibles(nom));
        QCoreApplication::processEvents();
        // The name comes from the page, so it is checked before it becomes part of a local path. A
        // refusal skips this link and the next ones are still tried.
        if (!NomLocalAccepte(nom)) {
            MsgBox(MessageNomLocalRefuse(nom), IconeMessage::Exclamation);
            modifieDerniereLigne(QStringLiteral("[Erreur] ") + ControlesVisibles(nom));
            ajouteLigne(QStringLiteral("[Attention] ") + MessageNomLocalRefuse(nom));
            tousReussis = false;
            continue;
        }
        if (m_inet.ArretDemande()) {
            modifieDerniereLigne(QStringLiteral("[Arrêt demandé] ") + nom);
            return false;
        }
        const QString fichierLocal = dossier + nom;
        double taille = -1;
        bool redirige = false;
        QString raison;
        if (!TelechargeFichier(m_inet, adresse, fichierLocal, false, -1, m_jauge, taille, redirige, &raison)) {
            if (m_inet.ArretDemande()) {
                modifieDerniereLigne(QStringLiteral("[Arrêt demandé] ") + nom);
                return false;  // a stop ends the following of the links and the run
            }
            modifieDerniereLigne(QStringLiteral("[Erreur] ") + nom);
            ajouteLigne(LigneEchec(nom, raison));
            tousReussis = false;
            continue;
        }
        // The size is read now because the archive is deleted before the next link, while the
        // report line still shows it.
        const qint64 octets = TailleFichier(fichierLocal);
        bool decompresse_ok = true;
        QStringList lignesZip;
        if (decompresse) {
            Cls_Zip zip;
            int erreur = 0;
            zip.Get_Contents(fichierLocal, erreur);
            // Unpacking needs a contents list read without error. Each entry is then selected, and
            // the files go into the folder that holds the archive.
            if (erreur == 0) {
                QList<bool> tout;
                for (int k = 0; k < zip.FileCount(); ++k)
                    tout.append(true);
                int resultat = 0;
                zip.UnPack(tout, CheminDuFichier(fichierLocal), resultat);
                erreur = resultat;
            }
            // Taken whether or not there was an error, and shown after the archive's own result
            // line.
            lignesZip = zip.LignesRapport();
            if (erreur != 0) {
                MsgBox(QStringLiteral("Problème lors de la décompression ZIP."), IconeMessage::Exclamation);
                decompresse_ok = false;
            }
        }
        if (decompresse_ok) {
            // With unpacking the archive is about to be deleted, so it is not recorded as the file
            // to open after the run.
            if (!decompresse)
                m_dernierFichier = fichierLocal;
            modifieDerniereLigne(QStringLiteral("[OK] ") + nom + QStringLiteral(" (") + TailleEnTexte(double(octets), false) +
                                 QStringLiteral(")"));
        } else {
            modifieDerniereLigne(QStringLiteral("[Erreur] ") + nom);
            tousReussis = false;
        }
        // Entries the archive holds but that could not be unpacked follow the archive's line.
        for (const QString &ligne : std::as_const(lignesZip))
            ajouteLigne(ligne);
        // The archive goes whether unpacking succeeded or not; what stays is what was unpacked.
        if (decompresse)
            SupprimeFichier(fichierLocal);
    }
    // The caller counts the whole page as one download: five links fetched without failure add 1
    // to m_nbTelecharges, and one failure among them adds nothing.
    return tousReussis;
}
