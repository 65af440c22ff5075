// Cueillon's main window: the connection settings, the search of the list file on the server, and the
// selection of the files to download. The work itself (parameters, list, transfers, download run) is
// done by the downloader's core; this window holds the controls and passes the user's clicks.
#pragma once
#include "downloader/core/ParametresCueillon.h"
#include "downloader/core/TelechargementSelection.h"
#include "downloader/fenetres/JaugeFenetre.h"

#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QLockFile;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class TransfertHttp;

namespace cueillon {

class frmRapport;
class frmPause;

class frmPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit frmPrincipal(QWidget *parent = nullptr);
    ~frmPrincipal() override;

    // Start-up, before the window is shown: the parameter file (already cut from the command line),
    // the option definitions, Telecharg.ini, the refusal of a second instance, the title and the tabs.
    // dossierLogiciel is the program folder; Cueillon's own files are in its "Cueillon" folder.
    // False when the program must end at once (no or missing parameter file, missing definitions,
    // another instance running): the window is then never shown.
    bool Form_Load(const QString &fichierParametres, const QString &dossierLogiciel);

    // Saving on close, only while the window is visible: Telecharg.ini, and the local list deleted when
    // FICHIER_LISTE_LOCAL_SUPPR is "O". The report window is unloaded in every case.
    void EnregistreParams();

    void TypeConnexion_Click(int index);
    void Onglets_Click(int onglet);
    void TimerDemarrage_Timer();
    // "Lancer la recherche": fetches and filters the list, fills ListeSources.
    void cmdRecherche_Click();
    // "Télécharger la sélection": the download run over the selected entries.
    void cmdTelechargeSelection_Click();
    void SelectionneTout_Click();
    void ListeSources_Click();
    void TimerCalcul_Timer();
    // Updates LabelSelection; returns the number of selected entries.
    int InfoSelection();

    // Unattended run (set before Form_Load): the search starts by itself, every entry found is selected
    // and downloaded, and the window closes at the end.
    void DefinitModeAutomatique(bool automatique) { m_automatique = automatique; }

    ConnexionCueillon Connexion() const;
    bool ListeTrouvee() const { return m_listeTrouvee; }
    QString CheminApplication() const { return m_cheminApplication; }
    QString FichierParametres() const { return m_fichierParametres; }
    TransfertHttp &Inet1() { return *m_inet; }
    TelechargementSelection &Telechargement() { return *m_run; }
    frmRapport &Rapport() { return *m_rapport; }
    frmPause &Pause() { return *m_pause; }
    // Selected entries of ListeSources, in list order.
    QList<bool> SelectionSources() const;

    QTabWidget *Onglets;
    // "Paramètres"
    QRadioButton *TypeConnexion[2];
    QGroupBox *frameConnexionProxy;
    QLineEdit *AdresseProxy;
    QLineEdit *HTTPProxy;
    QLineEdit *FTPProxy;
    // "Rechercher"
    QLabel *LabelTitre;
    QPushButton *cmdRecherche;
    QLabel *Jauge;
    QTimer *TimerDemarrage;
    QLabel *LabelSite;
    // "Téléchargement"
    QListWidget *ListeSources;
    QPushButton *SelectionneTout;
    QPushButton *cmdTelechargeSelection;
    QLabel *LabelSelection;
    QTimer *TimerCalcul;

signals:
    // The window was closed: the program ends.
    void programmeTermine();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void AfficheSablier();
    void MasqueSablier();
    void ongletTelechargementDisponible(bool disponible);
    void finTelechargement(int nbTelecharges);
    void debutPause();
    void finPause();
    void placeRapport();

    std::unique_ptr<TransfertHttp> m_inet;
    std::unique_ptr<TelechargementSelection> m_run;
    std::unique_ptr<frmRapport> m_rapport;
    std::unique_ptr<frmPause> m_pause;
    std::unique_ptr<QLockFile> m_verrou;
    JaugeFenetre m_jauge;
    QString m_cheminApplication;
    QString m_fichierParametres;
    QString m_site;                  // the server's address opened by LabelSite ("" none)
    QStringList m_parametresIgnores; // keys of the last list's parameter block that were not applied
    bool m_listeTrouvee = false;
    bool m_rechercheEnCours = false;
    bool m_majSources = false;  // ListeSources changed by the program, not by the user
    bool m_automatique = false;
    bool m_termine = false;
};

}  // namespace cueillon
