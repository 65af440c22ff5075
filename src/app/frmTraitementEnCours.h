// frmTraitementEnCours: the one small window every long job shows while it works: a gauge, and either a
// stop button or a label saying the job is running. The job sets the window up with AfficheTraitement,
// draws the gauge with AfficheJaugeTraitement and polls ArretTraitementDemande between two steps. The
// window is top-level and never disabled by the busy state, so its stop button stays usable.
#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// True once the user asked the running job to stop; reset by each AfficheTraitement. It keeps its value
// after the window was closed, so the job sees the request at its next test.
extern bool ArretTraitementDemande;

class frmTraitementEnCours : public QWidget {
    Q_OBJECT
public:
    // The window, created (hidden) on first use.
    static frmTraitementEnCours *instance();
    static frmTraitementEnCours *existante();
    // Unloads the window (hidden, then destroyed once control is back in the event loop).
    static void decharge();

    // Prepares and shows the window for a job: a non-empty button caption shows the stop button with
    // that caption, an empty one shows the label "Recherche..." instead (the job cannot be stopped).
    // confirmation: the question asked before stopping ("" for none). The stop request is cleared.
    void AfficheTraitement(const QString &MsgBouton, const QString &MsgConfirmation);
    // The stop button: asks the confirmation question when there is one (No changes nothing), then sets
    // ArretTraitementDemande, unloads the window and brings the main window back to the front.
    void ArretTraitement_Click();

    QLabel *Jauge = nullptr;
    QPushButton *ArretTraitement = nullptr;
    QLabel *LabelRecherche = nullptr;

private:
    frmTraitementEnCours();
    QString ConfirmationArret;
};
