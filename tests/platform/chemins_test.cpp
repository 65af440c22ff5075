/*
 * Checks how the program's file paths are built from one folder, and how a path is judged to lie
 * inside a folder. RemplitCheminsFichiers fills global paths, which are then compared with fixed
 * texts and walked through the table of CheminsRelatifs. The inside-or-outside test works on real
 * folders and links in a temporary directory, because where a link leads can only be found on
 * disk.
 */
#include "platform/CheminsFichiers.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

TEST(CheminsFichiers, FilledFromFolder)
{
    // The folder is given without its final slash, and DossierLogiciel must gain one, since it is
    // the prefix every path is checked against below.
    RemplitCheminsFichiers(QStringLiteral("/data/mijotin"));
    EXPECT_EQ(DossierLogiciel, QStringLiteral("/data/mijotin/"));
    EXPECT_EQ(CheminsFichiers.CheminRapport, QStringLiteral("/data/mijotin/Tmp/Rapport.tmp"));
    EXPECT_EQ(CheminsFichiers.CheminQuestionsFrequentes, QStringLiteral("/data/mijotin/Documents/Questions Fréquentes.pdf"));
    EXPECT_EQ(CheminsFichiers.CheminRechercheConservee, QStringLiteral("/data/mijotin/Tmp/RechercheConservee"));
    // The size of the table is fixed here, so adding or removing a path means changing this number
    // too.
    EXPECT_EQ(CheminsRelatifs().size(), 52u);
    EXPECT_EQ(CheminsFichiers.CheminJournalMagasin, QStringLiteral("/data/mijotin/Tmp/JournalMagasin.tmp"));
    QSet<QString> seen;
    for (const auto &c : CheminsRelatifs()) {
        // Each entry holds a pointer to the member it stands for, so two entries aimed at the same
        // member show up below as a path already seen.
        const QString p = CheminsFichiers.*c.membre;
        EXPECT_TRUE(p.startsWith(DossierLogiciel)) << c.nom;
        EXPECT_FALSE(p.contains(QLatin1Char('\\'))) << c.nom;
        EXPECT_FALSE(seen.contains(p)) << c.nom;
        seen.insert(p);
    }
}

TEST(CheminsFichiers, NativePath)
{
    // With or without a slash at the end of the folder, exactly one separator joins the parts, and
    // backslashes in the relative part become slashes.
    EXPECT_EQ(CheminNatif(QStringLiteral("/a/"), QStringLiteral("Tmp\\x.tmp")), QStringLiteral("/a/Tmp/x.tmp"));
    EXPECT_EQ(CheminNatif(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}

TEST(CheminsFichiers, CheminDansDossier)
{
    QTemporaryDir racine;
    const QString prog = racine.path() + QStringLiteral("/prog");
    ASSERT_TRUE(QDir().mkpath(prog + QStringLiteral("/Photos")));
    ASSERT_TRUE(QDir().mkpath(racine.path() + QStringLiteral("/prog-voisin")));
    ASSERT_TRUE(QDir().mkpath(racine.path() + QStringLiteral("/dehors")));
    // A link inside the folder that leads out of it.
    ASSERT_TRUE(QFile::link(racine.path() + QStringLiteral("/dehors"), prog + QStringLiteral("/Lien")));
    struct Cas {
        QString chemin;
        bool dedans;
    } cas[] = {
        {prog, true},
        {prog + QStringLiteral("/"), true},
        {prog + QStringLiteral("/Photos/"), true},
        {prog + QStringLiteral("\\Photos"), true},
        {prog + QStringLiteral("/Absent/Plus/Loin"), true},  // missing folders count by their text
        {prog + QStringLiteral("/./Photos"), true},
        {prog + QStringLiteral("/Photos/../Photos"), false},  // climbing is refused outright
        {prog + QStringLiteral("/../dehors"), false},
        {racine.path() + QStringLiteral("/prog-voisin"), false},  // a sibling whose name begins alike
        {racine.path() + QStringLiteral("/dehors"), false},
        {prog + QStringLiteral("/Lien"), false},
        {prog + QStringLiteral("/Lien/Sous"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("/tmp"), false},
        {QStringLiteral("Photos"), false},  // relative: against the current folder, not the program's
        {QString(), false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CheminDansDossier(c.chemin, prog), c.dedans) << c.chemin.toStdString();
    // The program folder given through a link is the folder it leads to.
    ASSERT_TRUE(QFile::link(prog, racine.path() + QStringLiteral("/raccourci")));
    // Links are followed on both sides: first in the folder given, then at the start of the path.
    EXPECT_TRUE(CheminDansDossier(prog + QStringLiteral("/Photos"), racine.path() + QStringLiteral("/raccourci")));
    EXPECT_TRUE(CheminDansDossier(racine.path() + QStringLiteral("/raccourci/Photos"), prog));
    // An empty folder contains nothing, rather than everything.
    EXPECT_FALSE(CheminDansDossier(prog, QString()));
}
