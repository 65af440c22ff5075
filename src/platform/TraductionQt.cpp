/*
 * Makes French the default locale, then loads and installs Qt's own translation; the locale stays
 * French even when that fails.
 */
#include "platform/TraductionQt.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *InstalleTraductionQt()
{
    const QLocale francais(QLocale::French, QLocale::France);
    QLocale::setDefault(francais);
    auto *traduction = new QTranslator(QCoreApplication::instance());
    if (!traduction->load(francais, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traduction)) {
        // Its parent would otherwise keep the unused translator until the application ends.
        delete traduction;
        return nullptr;
    }
    return traduction;
}
