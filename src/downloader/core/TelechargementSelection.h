// The selection and the download run of Cueillon, as data and logic: the selection summary, the size
// texts, the run over the selected entries with its report lines and pauses, the following of the links
// of a downloaded page, and the list file kept in step with what is left to download. The windows (the
// selection list, the report and pause windows) only show what this gives and pass the user's clicks.
#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class TransfertHttp;
class JaugeTransfert;

// Fix(valeur x 10^decimales) / 10^decimales.
double Tronque(double valeur, int decimales);
// "0 octet", "1 octet", "2 octets", "1,5 Ko", "1023,99 Ko", "3 Mo", "2 Go": truncated to 0 or 2 decimals,
// with the decimal comma.
QString TailleEnTexte(double octets, bool sansDecimales);

struct ConnexionCueillon;

// Count text of a pause: "# seconde" / "# secondes".
QString TexteTempsPause(int secondes);

// The selection summary (InfoSelection): the list file REP_TMP & "Liste.tmp" read alongside the entries
// of the selection list (entry k is line k + 1). When the file is gone the message "La liste des
// fichiers du serveur n'est plus disponible !" is shown and listeDisponible is false (the window then
// makes tab 1 current). texte: "# sélection(s)", followed with CALCULER_TAILLE_SELECTION "O" by " - " and
// the total of column COLONNE_TAILLE of the selected lines.
struct ResumeSelection {
    bool listeDisponible = true;
    int nbSelection = 0;
    QString texte;
};
ResumeSelection InfoSelection(const QList<bool> &selection);

// True when a downloaded file may be opened after the run: a type the download server publishes for
// Mijotin, the manual (".pdf") or a new version's package (".zip", ".deb", ".tar.gz", ".tgz"), letter
// case ignored.
bool OuvertureApresTelechargementPermise(const QString &fichier);
// The report line for a downloaded file kept without being opened: "[Attention] Fichier enregistré sans
// être ouvert (ce type de fichier n'est pas ouvert après le téléchargement) : " & its path. The run adds
// it before its end message.
QString LigneFichierNonOuvert(const QString &fichier);

// The report line that follows the "[Erreur]" line of a failed transfer and says why:
// "[Attention] " & text & " non téléchargé : " & reason (RaisonEchecTransfert), control characters of the
// text shown as visible marks. A refused local name is followed by "[Attention] " & its message instead.
QString LigneEchec(const QString &texte, const QString &raison);

// After a run that downloaded exactly one file: with LANCER_APRES_TELECHARGEMENT "O" the file is opened
// with the user's application for it (OuvreDocument: never started as a program) when its type allows
// it (OuvertureApresTelechargementPermise), else nothing is opened; without that key, with
// COMPARER_LISTE_A_VERSION "O" its folder is opened with "explore". True when one of them was done: the
// program then saves its settings and ends.
bool FinApresTelechargement(int nbTelecharges, const QString &dernierFichier);

// One download run over the selected entries. Demarre checks and prepares; the entries are then
// downloaded one per step from the event loop, each transfer letting events run; pauses count down on a
// timer. Every change of the report, the selection list and the pause window is a signal.
class TelechargementSelection : public QObject {
    Q_OBJECT
public:
    explicit TelechargementSelection(TransfertHttp &inet, QObject *parent = nullptr);

    // The report window's gauge (or none).
    void DefinitJauge(JaugeTransfert *jauge) { m_jauge = jauge; }
    // Length of one pause tick in milliseconds (1000: one second).
    void DefinitIntervallePause(int ms) { m_intervallePause = ms; }

    // Steps before the loop: the selection summary ("Aucune sélection effectuée !" when empty), the
    // destination folder ("Le chemin de destination " & folder & " n'existe pas !"; MessageDestinationRefusee
    // when it is not inside the program folder), the base address, the program's own connection settings
    // when chosen. False when no run starts. textes are the entries of the selection list, selection their
    // selected state; the report opens with one LigneParametreListeIgnore line per key of
    // parametresIgnores (those the list's parameter block could not set).
    bool Demarre(const QStringList &textes, const QList<bool> &selection, const ConnexionCueillon &connexion,
                 const QStringList &parametresIgnores = {});

    bool EnCours() const { return m_enCours; }
    bool EnPause() const { return m_enPause; }
    int TempsPause() const { return m_tempsPause; }
    int NbTelecharges() const { return m_nbTelecharges; }
    QString DernierFichier() const { return m_dernierFichier; }

    // Stop button of the report window: "Êtes-vous sûr de vouloir interrompre le téléchargement (le
    // fichier commencé ne sera pas conservé) ?"; Yes stops the transfer and the run. True on Yes.
    bool ArretRapport();
    // Stop button of the pause window: "Êtes-vous sûr de vouloir interrompre le téléchargement ?"; Yes
    // stops the run and ends the pause at once. True on Yes.
    bool ArretPause();
    // The stop itself, without question.
    void DemandeArret();

    // Treats a downloaded file as an HTML page and fetches its links into the destination folder (the
    // page is deleted). True only when there was a link and every link was fetched (and unpacked with
    // DECOMPRESSER_LIEN_ZIP "O"); a stop ends it at once with false.
    bool RetelechargeLienDeSelection(const QString &nomFichierAAnalyser, const QString &cheminDestination);

signals:
    void debut();                                // report cleared and shown, its stop button enabled
    void ligneAjoutee(const QString &ligne);     // a new last line of the report, made current
    void derniereLigneModifiee(const QString &ligne);
    void entreeRetiree(int index);               // remove this entry from the selection list
    void pauseDebut(int secondes);               // hide the main and report windows, show the pause window
    void tempsPauseAffiche(const QString &texte);
    void pauseFin();                             // close the pause window, show the two windows again
    void arretIndisponible();                    // the run is over, its end message to come: stop button disabled
    void termine(int nbTelecharges);             // end message shown; "Aucune sélection"

private:
    void etape();
    void telechargeEntree();
    void commencePause(int secondes);
    void tickPause();
    void suite();
    void fin();
    void ajouteLigne(const QString &ligne);
    void modifieDerniereLigne(const QString &ligne);

    TransfertHttp &m_inet;
    JaugeTransfert *m_jauge = nullptr;
    QTimer m_timerPause;
    int m_intervallePause = 1000;

    bool m_enCours = false;
    bool m_enPause = false;
    int m_tempsPause = 0;
    QList<int> m_pausesEnAttente;
    QStringList m_textesSelection;
    QList<int> m_lignesSelection;
    QList<int> m_indexAffichage;
    int m_nbTelecharges = 0;
    int m_nbDepuisPause = 0;
    double m_octetsDepuisPause = 0;
    QString m_destination;
    QString m_base;
    QString m_dernierFichier;
};
