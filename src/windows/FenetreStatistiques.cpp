/*
 * Builds the statistics window in code, at fixed positions given in twips, and keeps its single
 * instance behind a guarded pointer. The constructor creates the controls and wires both buttons;
 * the first showing adds dragging by the title label. The search button only forwards to the
 * installed CalculeStatistiques, so no computation happens here, and the close button hides the
 * frame around the window.
 */
#include "windows/FenetreStatistiques.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "windows/GeometrieTwips.h"
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using namespace twips;

namespace {
// Turns null by itself when the window is destroyed: existe() then answers false and instance()
// builds a new window instead of returning a dangling pointer.
QPointer<frmStatistiques> g_instance;
}

frmStatistiques *frmStatistiques::instance()
{
    if (!g_instance)
        g_instance = new frmStatistiques;
    return g_instance;
}

bool frmStatistiques::existe()
{
    return !g_instance.isNull();
}

frmStatistiques::~frmStatistiques() = default;

frmStatistiques::frmStatistiques(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStatistiques"));
    setWindowTitle(QStringLiteral("Statistiques"));
    resize(TwipsVersPixels(7000), TwipsVersPixels(5500));

    IconeFenetre = new Etiquette(this);
    IconeFenetre->setObjectName(QStringLiteral("IconeFenetre"));
    place(IconeFenetre, 60, 30, 300, 300);
    LblNomFenetre = new Etiquette(QStringLiteral("Statistiques"), this);
    LblNomFenetre->setObjectName(QStringLiteral("LblNomFenetre"));
    place(LblNomFenetre, 420, 30, 6000, 300);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    FenetreFerme->setObjectName(QStringLiteral("FenetreFerme"));
    place(FenetreFerme, 6600, 30, 300, 300);

    // Controls created with Frame1 as parent are placed relative to its corner, not the window's,
    // and Qt deletes them with it.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 60, 400, 6880, 5040);
    const char *libelles[] = {"Nombre d'ingrédients par recette :", "Ingrédients les plus fréquents :", "-"};
    // The index fixes both text and object name, but not the order on screen: Label11[1] heads
    // List6 on the left, Label11[0] heads List7 on the right.
    for (size_t i = 0; i < Label11.size(); ++i) {
        Label11[i] = new Etiquette(QString::fromUtf8(libelles[i]), Frame1);
        Label11[i]->setObjectName(QStringLiteral("Label11_%1").arg(i));
    }
    place(Label11[1], 120, 120, 3200, 255);
    place(Label11[0], 3480, 120, 3200, 255);
    place(Label11[2], 120, 4080, 6600, 255);
    List6 = new QListWidget(Frame1);
    List6->setObjectName(QStringLiteral("List6"));
    place(List6, 120, 420, 3200, 3540);
    List7 = new QListWidget(Frame1);
    List7->setObjectName(QStringLiteral("List7"));
    place(List7, 3480, 420, 3280, 3540);
    LanceCalcul = new QPushButton(QStringLiteral("Lancer la recherche"), Frame1);
    LanceCalcul->setObjectName(QStringLiteral("LanceCalcul"));
    place(LanceCalcul, 4800, 4440, 1960, 420);

    connect(LanceCalcul, &QPushButton::clicked, this, &frmStatistiques::LanceCalcul_Click);
    connect(FenetreFerme, &QPushButton::clicked, this, &frmStatistiques::FenetreFerme_Click);
}

void frmStatistiques::showEvent(QShowEvent *e)
{
    // Bound once the window sits in its final frame (a sub-window of the main window's area).
    if (!deplacementInstalle_) {
        // Showing the window again after a close comes back here; the flag keeps the dragging from
        // being installed twice.
        deplacementInstalle_ = true;
        DeplaceFenetre(LblNomFenetre, CadreFenetre(this));
    }
    QWidget::showEvent(e);
}

void frmStatistiques::LanceCalcul_Click()
{
    // Calling an empty std::function throws, so without an installed computation the click does
    // nothing.
    if (CalculeStatistiques)
        CalculeStatistiques();
}

void frmStatistiques::FenetreFerme_Click()
{
    CadreFenetre(this)->hide();
}
