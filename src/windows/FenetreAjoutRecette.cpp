#include "windows/FenetreAjoutRecette.h"
#include "platform/Twips.h"
#include "platform/widgets/ComboImage.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/TypesPlats.h"
#include <QPointer>

using namespace twips;

namespace {
QPointer<frmAjoutRecette> g_instance;
}

frmAjoutRecette *frmAjoutRecette::instance()
{
    if (!g_instance)
        g_instance = new frmAjoutRecette;
    return g_instance;
}

bool frmAjoutRecette::existe()
{
    return !g_instance.isNull();
}

frmAjoutRecette::~frmAjoutRecette() = default;

frmAjoutRecette::frmAjoutRecette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAjoutRecette"));
    setWindowTitle(QStringLiteral("Ajouter une recette"));
    Combo3 = new ComboImage(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    place(Combo3, 120, 840, 3000, 315);
    resize(TwipsVersPixels(9000), TwipsVersPixels(7500));
    Form_Load();
}

void frmAjoutRecette::Form_Load()
{
    // The pictures are those of the recipe list window's dish-type combo.
    Combo3->setImageList(&frmListeRecettes::instance()->ImagePlats);
    RemplitComboTypesPlats(Combo3);
    Combo3->setCurrentIndex(Combo3->count() > 0 ? 0 : -1);
}
