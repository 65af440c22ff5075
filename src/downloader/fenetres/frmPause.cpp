/*
 * Builds the window shown during a pause and ties it to the run by signals: pauseDebut prepares it
 * for a new wait, then tempsPauseAffiche keeps the time label current. Control goes back to the
 * run through the stop button and the close event, which both ask it before they act. Showing and
 * hiding are left to the main window.
 */
#include "downloader/fenetres/frmPause.h"
#include "platform/widgets/TexteSimple.h"

#include "downloader/core/TelechargementSelection.h"
#include "platform/widgets/Fenetre.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cueillon {

frmPause::frmPause(TelechargementSelection &run, QWidget *parent)
    : QWidget(parent, Qt::Window),
      LabelPause(new Etiquette(QStringLiteral("Afin d'éviter que certains utilisateurs soient prioritaires sur les autres et "
                                           "emcombrent ainsi le serveur, vos téléchargements vont être momentanément mis "
                                           "en pause."),
                            this)),
      Label1(new Etiquette(QStringLiteral("Ils reprendront automatiquement dans :"), this)),
      lblTempsRestant(new Etiquette(QStringLiteral("0 seconde"), this)),
      ArretTelechargement(new QPushButton(QStringLiteral("Arrêter les téléchargements"), this)), m_run(run)
{
    setObjectName(QStringLiteral("frmPause"));
    setWindowTitle(QStringLiteral("Pause des téléchargements"));
    LabelPause->setObjectName(QStringLiteral("LabelPause"));
    LabelPause->setWordWrap(true);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblTempsRestant->setObjectName(QStringLiteral("lblTempsRestant"));
    lblTempsRestant->setAlignment(Qt::AlignCenter);
    ArretTelechargement->setObjectName(QStringLiteral("ArretTelechargement"));
    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(LabelPause);
    disposition->addWidget(Label1);
    disposition->addWidget(lblTempsRestant);
    disposition->addWidget(ArretTelechargement);
    resize(380, 180);
    GardeDansEcranAChaqueAffichage(this);

    connect(ArretTelechargement, &QPushButton::clicked, this, &frmPause::ArretTelechargement_Click);
    // The run sends the text ready made, so it goes straight to the label; AfficheTemps serves for
    // the first value, which comes as a number of seconds.
    connect(&m_run, &TelechargementSelection::tempsPauseAffiche, lblTempsRestant, &QLabel::setText);
    // The same window serves for successive pauses: a stop accepted in an earlier one left the
    // button disabled, so a new pause must enable it again.
    connect(&m_run, &TelechargementSelection::pauseDebut, this, [this](int secondes) {
        ArretTelechargement->setEnabled(true);
        AfficheTemps(secondes);
    });
}

void frmPause::AfficheTemps(int tempsPause)
{
    lblTempsRestant->setText(TexteTempsPause(tempsPause));
}

void frmPause::closeEvent(QCloseEvent *event)
{
    // The pause ends by itself or by the stop button; closing the window would leave the others hidden.
    if (m_run.EnPause())
        event->ignore();
    else
        event->accept();
}

void frmPause::ArretTelechargement_Click()
{
    // When ArretPause returns false the button stays enabled, so the stop can be asked for again.
    if (m_run.ArretPause())
        ArretTelechargement->setEnabled(false);
}

}  // namespace cueillon
