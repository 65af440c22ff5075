/*
 * Shows a small tooltip-style window with an ingredient's name, four nutrition values and a line
 * of information, without taking the focus. One instance exists at a time: instance() creates it
 * on demand, and its timer later hides and deletes it, which resets g_popup so that the next call
 * builds a new one. masque() only hides it and leaves the timer alone.
 */
#include "windows/FenetreInfoIngredient.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Twips.h"
#include "windows/GeometrieTwips.h"
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
QPointer<frmInfoIngredient> g_popup;
}

frmInfoIngredient *frmInfoIngredient::instance()
{
    if (!g_popup)
        g_popup = new frmInfoIngredient;
    return g_popup;
}

bool frmInfoIngredient::existe()
{
    return !g_popup.isNull();
}

void frmInfoIngredient::masque()
{
    if (g_popup)
        g_popup->hide();
}

frmInfoIngredient::frmInfoIngredient() : QWidget(nullptr, Qt::ToolTip)
{
    setObjectName(QStringLiteral("frmInfoIngredient"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    NomIngredient = new Etiquette(this);
    twips::place(NomIngredient, 60, 30, 3000, 255);
    static const char *const libelles[] = {"Calories", "Lipides", "Protéines", "Glucides"};
    // Rows are 270 twips apart, at 330, 600, 870 and 1140, which leaves 1440 free for InfoIngred.
    for (int i = 0; i < 4; ++i) {
        auto *libelle = new Etiquette(QString::fromUtf8(libelles[i]) + QStringLiteral(" :"), this);
        twips::place(libelle, 60, 330 + 270 * i, 1400, 255);
        QteIngred[i] = new Etiquette(this);
        twips::place(QteIngred[i], 1500, 330 + 270 * i, 1500, 255);
    }
    InfoIngred = new Etiquette(this);
    twips::place(InfoIngred, 60, 1440, 3000, 255);
    resize(TwipsVersPixels(3120), TwipsVersPixels(1760));
    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmInfoIngredient::Timer1_Timer);
    // The three seconds run from construction, not from the moment the window is shown.
    Timer1->start();
}

void frmInfoIngredient::Timer1_Timer()
{
    Timer1->stop();
    hide();
    deleteLater();
}
