#include "windows/FenetreStatistiques.h"
#include "platform/Twips.h"
#include <QPointer>

namespace {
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
}
