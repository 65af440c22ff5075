#include "windows/FenetreImportRecette.h"
#include "platform/Twips.h"
#include "windows/GeometrieTwips.h"
#include <QGroupBox>
#include <QPointer>
#include <QTabBar>

using namespace twips;

namespace {
QPointer<frmImportRecette> g_instance;
}

frmImportRecette *frmImportRecette::instance()
{
    if (!g_instance)
        g_instance = new frmImportRecette;
    return g_instance;
}

bool frmImportRecette::existe()
{
    return !g_instance.isNull();
}

frmImportRecette::~frmImportRecette() = default;

frmImportRecette::frmImportRecette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmImportRecette"));
    setWindowTitle(QStringLiteral("Importer des recettes"));
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char *onglet : {"Paramètres", "Exemple", "Importer"})
        TabStrip1->addTab(QString::fromUtf8(onglet));
    place(TabStrip1, 120, 420, 7800, 360);
    for (int i = 0; i < 3; ++i) {
        Frame1[i] = new QGroupBox(this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        place(Frame1[i], 120, 780, 7800, 5400);
    }
    resize(TwipsVersPixels(8100), TwipsVersPixels(6400));
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // Form_Load: the "Importer" page first.
    TabStrip1->setCurrentIndex(2);
    TabStrip1_Click();
}

void frmImportRecette::TabStrip1_Click()
{
    const int choisi = TabStrip1->currentIndex();
    for (int i = 0; i < 3; ++i)
        Frame1[i]->setVisible(i == choisi);
}
