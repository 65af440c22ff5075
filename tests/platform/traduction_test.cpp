// Qt's own texts in French once the programs' start-up has loaded Qt's translation.
#include "platform/TraductionQt.h"
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(TraductionQt, TextesDeQtEnFrancais)
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QTranslator *traduction = InstalleTraductionQt();
    ASSERT_NE(traduction, nullptr) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimer"));
    // The other tests of this program see Qt's texts as they were.
    QCoreApplication::removeTranslator(traduction);
    delete traduction;
}
