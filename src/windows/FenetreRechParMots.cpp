#include "windows/FenetreRechParMots.h"
#include "platform/Twips.h"
#include "windows/GeometrieTwips.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

using namespace twips;

namespace {
QPointer<frmRechParMots> g_instance;
}

frmRechParMots *frmRechParMots::instance()
{
    if (!g_instance)
        g_instance = new frmRechParMots;
    return g_instance;
}

bool frmRechParMots::existe()
{
    return !g_instance.isNull();
}

frmRechParMots::~frmRechParMots() = default;

frmRechParMots::frmRechParMots(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRechParMots"));
    setWindowTitle(QStringLiteral("Recherche par mots"));
    TextCherche = new QLineEdit(this);
    TextCherche->setObjectName(QStringLiteral("TextCherche"));
    place(TextCherche, 120, 720, 4300, 315);
    cmboNbIngredients = new QComboBox(this);
    cmboNbIngredients->setObjectName(QStringLiteral("cmboNbIngredients"));
    place(cmboNbIngredients, 2400, 2640, 2000, 315);
    // Shown only while the ingredient-count filter is ticked, which it is not on creation.
    cmboNbIngredients->setVisible(false);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    place(Combo2, 2400, 4200, 1200, 315);
    RemplacerPar = new QCheckBox(QStringLiteral("Remplacer par :"), this);
    RemplacerPar->setObjectName(QStringLiteral("RemplacerPar"));
    place(RemplacerPar, 120, 5700, 1800, 300);
    resize(TwipsVersPixels(4725), TwipsVersPixels(7275));
    Form_Load();
}

void frmRechParMots::Form_Load()
{
    Combo2->clear();
    Combo2->addItems({QStringLiteral("Et"), QStringLiteral("Ou")});
    Combo2->setCurrentIndex(1);
    cmboNbIngredients->clear();
    for (const char *classe : {"1-3 ingrédients", "4-6 ingrédients", "7-9 ingrédients", "10-13 ingrédients",
                               "Plus de 13 ingrédients"})
        cmboNbIngredients->addItem(QString::fromUtf8(classe));
    cmboNbIngredients->setCurrentIndex(0);
}
