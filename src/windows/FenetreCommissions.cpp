#include "windows/FenetreCommissions.h"
#include "platform/Twips.h"
#include "windows/GeometrieTwips.h"
#include <QCheckBox>
#include <QPointer>

using namespace twips;

namespace {
QPointer<frmCommissions> g_instance;
}

frmCommissions *frmCommissions::instance()
{
    if (!g_instance)
        g_instance = new frmCommissions;
    return g_instance;
}

bool frmCommissions::existe()
{
    return !g_instance.isNull();
}

frmCommissions::~frmCommissions() = default;

frmCommissions::frmCommissions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCommissions"));
    setWindowTitle(QStringLiteral("Liste des commissions"));
    AjoutIngredientCommeCommi =
        new QCheckBox(QStringLiteral("Activer l'ajout d'ingrédients en tant que commissions"), this);
    AjoutIngredientCommeCommi->setObjectName(QStringLiteral("AjoutIngredientCommeCommi"));
    AjoutIngredientCommeCommi->setChecked(false);
    place(AjoutIngredientCommeCommi, 120, 480, 5200, 300);
    resize(TwipsVersPixels(5600), TwipsVersPixels(7000));
}
