/*
 * Keeps at most one current progress window behind a guarded pointer and shares the stop request
 * with the running job through a global flag. AfficheTraitement resets that flag and shows the
 * window; a click on the stop button sets it and drops the window. The flag lives outside the
 * window, so it outlasts it.
 */
#include "app/frmTraitementEnCours.h"
#include "platform/widgets/TexteSimple.h"
#include "app/frmPrincipal.h"
#include "platform/Dialogues.h"
#include "platform/widgets/Fenetre.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

bool ArretTraitementDemande = false;

namespace {
// Becomes null by itself if the window is destroyed elsewhere, so instance() then builds a new
// one.
QPointer<frmTraitementEnCours> g_fenetre;
}

frmTraitementEnCours *frmTraitementEnCours::instance()
{
    if (!g_fenetre)
        g_fenetre = new frmTraitementEnCours();
    return g_fenetre;
}

frmTraitementEnCours *frmTraitementEnCours::existante()
{
    return g_fenetre;
}

void frmTraitementEnCours::decharge()
{
    if (!g_fenetre)
        return;
    frmTraitementEnCours *f = g_fenetre;
    // Cleared before the deferred deletion: an instance() call made before the event loop destroys
    // the old window gets a new one, not the dying one.
    g_fenetre = nullptr;
    f->hide();
    // Deletion must be deferred because ArretTraitement_Click calls this from the clicked signal
    // of a button the window owns.
    f->deleteLater();
}

frmTraitementEnCours::frmTraitementEnCours()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmTraitementEnCours"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Traitement en cours..."));
    auto *disposition = new QVBoxLayout(this);
    Jauge = new Etiquette(this);
    Jauge->setObjectName(QStringLiteral("Jauge"));
    Jauge->setFixedSize(300, 22);
    Jauge->setFrameShape(QFrame::StyledPanel);
    ArretTraitement = new QPushButton(QStringLiteral("Arrêter le traitement"), this);
    ArretTraitement->setObjectName(QStringLiteral("ArretTraitement"));
    LabelRecherche = new Etiquette(QStringLiteral("Recherche..."), this);
    LabelRecherche->setObjectName(QStringLiteral("LabelRecherche"));
    LabelRecherche->setAlignment(Qt::AlignCenter);
    disposition->addWidget(Jauge, 0, Qt::AlignHCenter);
    disposition->addWidget(ArretTraitement);
    disposition->addWidget(LabelRecherche);
    connect(ArretTraitement, &QPushButton::clicked, this, [this] { ArretTraitement_Click(); });
    GardeDansEcranAChaqueAffichage(this);
}

void frmTraitementEnCours::AfficheTraitement(const QString &MsgBouton, const QString &MsgConfirmation)
{
    if (!MsgBouton.isEmpty()) {
        ArretTraitement->setText(MsgBouton);
        LabelRecherche->hide();
        ArretTraitement->show();
    } else {
        ArretTraitement->hide();
        LabelRecherche->show();
    }
    // Replaced on each call, even by an empty text, so a reused window never asks the previous
    // job's question.
    ConfirmationArret = MsgConfirmation;
    ArretTraitementDemande = false;
    adjustSize();
    // In front of the main window, centred on it and whole on the screen. The window keeps no parent
    // widget, so that the busy state of the main window never disables its stop button; the window
    // system is told it belongs to the main window.
    frmPrincipal *principale = frmPrincipal::existante();
    // A window already on screen stays where it is.
    if (!isVisible())
        CentreSur(this, principale);
    if (principale && principale->isVisible()) {
        // Forces the native window to exist, since windowHandle() may be null before the first
        // show.
        winId();
        if (QWindow *w = windowHandle())
            w->setTransientParent(principale->windowHandle());
    }
    show();
    raise();
}

void frmTraitementEnCours::ArretTraitement_Click()
{
    if (!ConfirmationArret.isEmpty()
        && MsgBox(ConfirmationArret, IconeMessage::Question, BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return;
    ArretTraitementDemande = true;
    decharge();
    if (frmPrincipal *p = frmPrincipal::existante()) {
        p->show();
        p->raise();
    }
}
