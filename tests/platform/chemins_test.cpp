#include "platform/CheminsFichiers.h"
#include <gtest/gtest.h>
#include <QSet>

TEST(CheminsFichiers, FilledFromFolder)
{
    RemplitCheminsFichiers(QStringLiteral("/data/mijotin"));
    EXPECT_EQ(DossierLogiciel, QStringLiteral("/data/mijotin/"));
    EXPECT_EQ(CheminsFichiers.CheminRapport, QStringLiteral("/data/mijotin/Tmp/Rapport.tmp"));
    EXPECT_EQ(CheminsFichiers.CheminQuestionsFrequentes, QStringLiteral("/data/mijotin/Documents/Questions Fréquentes.pdf"));
    EXPECT_EQ(CheminsFichiers.CheminRechercheConservee, QStringLiteral("/data/mijotin/Tmp/RechercheConservee"));
    EXPECT_EQ(CheminsRelatifs().size(), 50u);
    EXPECT_EQ(CheminsFichiers.CheminJournalMagasin, QStringLiteral("/data/mijotin/Tmp/JournalMagasin.tmp"));
    QSet<QString> seen;
    for (const auto &c : CheminsRelatifs()) {
        const QString p = CheminsFichiers.*c.membre;
        EXPECT_TRUE(p.startsWith(DossierLogiciel)) << c.nom;
        EXPECT_FALSE(p.contains(QLatin1Char('\\'))) << c.nom;
        EXPECT_FALSE(seen.contains(p)) << c.nom;
        seen.insert(p);
    }
}

TEST(CheminsFichiers, NativePath)
{
    EXPECT_EQ(CheminNatif(QStringLiteral("/a/"), QStringLiteral("Tmp\\x.tmp")), QStringLiteral("/a/Tmp/x.tmp"));
    EXPECT_EQ(CheminNatif(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}
