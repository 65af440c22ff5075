// Links of HTML pages: tags, attributes, absolute addresses, script links and character references.
#include "downloader/core/LiensHtml.h"
#include "shared/ListeAuto.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList elements(const ListeAuto &l)
{
    QStringList r;
    for (int i = 0; i < l.NbElementsListe(); ++i)
        r << l.RenvoieElement(i);
    return r;
}
}  // namespace

TEST(Liens, PageCompleteDansLOrdreDeDecouverte)
{
    ListeAuto adresses, genres, textes;
    const QString base = QStringLiteral("http://127.0.0.1/Zip/dir/sub/");
    ASSERT_TRUE(ExtraitLiensHTML(testsupport::fixture(QStringLiteral("downloader/page_liens.html")), base, adresses,
                                 genres, &textes));
    const QStringList attenduAdresses = {
        QStringLiteral("http://127.0.0.1/Zip/nouveau.html"),       // script, its "// ..." comment removed, not the URL
        QStringLiteral("http://127.0.0.1/Zip/dir/sub/page2.html"), // second script block, apostrophes
        QStringLiteral("http://127.0.0.1/Zip/dir/sub/fond.jpg"),   // BODY BACKGROUND
        QStringLiteral("http://127.0.0.1/Zip/dir/cadre.html"),     // FRAME SRC "../"
        QStringLiteral("http://127.0.0.1/Zip/dir/sub/Photos1.zip"),
        QStringLiteral("http://127.0.0.1/Zip/dir/Photos2.zip"),    // "/" goes up one level
        QStringLiteral("http://127.0.0.1/Zip/dir/sub/Photos3.zip"),// "./" dropped
        QStringLiteral("http://autre.site/image.gif"),             // own scheme kept
        QStringLiteral("http://127.0.0.1/Zip/dir/sub/Photos4.zip"),// after an attribute without value
    };
    EXPECT_EQ(elements(adresses), attenduAdresses);
    EXPECT_EQ(elements(genres), (QStringList{"3", "3", "4", "1", "5", "5", "5", "2", "5"}));
    // Anchor texts: the line break inside the first is a blank, not glued; bold text inside gives "".
    EXPECT_EQ(elements(textes), (QStringList{"", "", "", "", "Photos de cuisine &eacute;t&#233;", "", "Trois", "",
                                             "Quatre &amp; cinq"}));

    // Without a texts list the two others still come in step.
    ListeAuto a2, g2;
    ASSERT_TRUE(ExtraitLiensHTML(testsupport::fixture(QStringLiteral("downloader/page_liens.html")), base, a2, g2));
    EXPECT_EQ(elements(a2), attenduAdresses);
    ListeAuto a3, g3;
    EXPECT_FALSE(ExtraitLiensHTML(QStringLiteral("/nonexistent/page.html"), base, a3, g3));
}

TEST(Liens, DecoupeBalisesEtGuillemets)
{
    QStringList contenus;
    QList<int> positions;
    DecoupeBalises(QStringLiteral("<a href=\"x>y\">t</a>"), contenus, &positions);
    EXPECT_EQ(contenus, (QStringList{"a href=\"x>y\"", "/a"}));
    EXPECT_EQ(positions, (QList<int>{1, 16}));
    // A double quote in the text between tags makes the scan pass every "<" up to the next double quote.
    DecoupeBalises(QStringLiteral("<p>il dit \"<b>oui</b>\" puis <i>x</i>"), contenus, &positions);
    EXPECT_EQ(contenus, (QStringList{"p", "i", "/i"}));
    // A "<" without ">" ends the scan.
    DecoupeBalises(QStringLiteral("<a>b<c"), contenus);
    EXPECT_EQ(contenus, QStringList{"a"});
}

TEST(Liens, ValeurAttributEtEntreMarques)
{
    struct Cas { const char *nom; const char *attributs; const char *attendu; };
    const Cas cas[] = {
        {"HREF", "href=\"a b.zip\" target=_blank", "a b.zip"},
        {"target", "href=\"a b.zip\" target=_blank", "_blank"},
        {"SRC", "alt='x' src = 'y.gif'", "y.gif"},
        {"href", "HREF=nu.zip title=t", "nu.zip"},
        {"href", "title=\"href=faux\" href=vrai", "vrai"},
        {"href", "nowrap href=\"apres.zip\"", "apres.zip"},
        {"href", "title=t", ""},
        {"href", "href=\"sans fin", "sans fin"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ValeurAttribut(QString::fromUtf8(c.nom), QString::fromUtf8(c.attributs)), QString::fromUtf8(c.attendu))
            << c.attributs;

    QString r;
    EXPECT_TRUE(EntreMarques(QStringLiteral("[a] [b] [c]"), QStringLiteral("["), QStringLiteral("]"), 2, false, r));
    EXPECT_EQ(r, QStringLiteral("b"));
    EXPECT_FALSE(EntreMarques(QStringLiteral("[a] [b] [c]"), QStringLiteral("["), QStringLiteral("]"), 4, false, r));
    EXPECT_TRUE(EntreMarques(QStringLiteral("<X>1</x>"), QStringLiteral("<x>"), QStringLiteral("</X>"), 1, true, r));
    EXPECT_EQ(r, QStringLiteral("1"));
    EXPECT_FALSE(EntreMarques(QStringLiteral("<X>1</x>"), QStringLiteral("<x>"), QStringLiteral("</X>"), 1, false, r));
}

TEST(Liens, AdressesAbsoluesEtChemins)
{
    struct Cas { const char *base; const char *lien; const char *attendu; };
    const Cas cas[] = {
        {"http://site/dir/sub/", "../a.zip", "http://site/dir/a.zip"},
        {"http://site/dir/sub/", "./b.zip", "http://site/dir/sub/b.zip"},
        {"http://site/dir/sub/", "/c.zip", "http://site/dir/c.zip"},
        {"http://site/dir/sub", "d.zip", "http://site/dir/sub/d.zip"},
        {"http://site/dir/sub/", "../../../../e.zip", "http://site/e.zip"},
        {"http://site/dir/sub/", "HTTPS://ailleurs/f.zip", "HTTPS://ailleurs/f.zip"},
        {"http://site/dir/sub/", "mailto:chef@site", "mailto:chef@site"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RendAdresseAbsolue(QString::fromUtf8(c.base), QString::fromUtf8(c.lien)), QString::fromUtf8(c.attendu))
            << c.base << " + " << c.lien;

    EXPECT_EQ(NbNiveaux(QStringLiteral("http://site/dir/sub/")), 3);
    EXPECT_EQ(NbNiveaux(QStringLiteral("http://site")), 1);
    EXPECT_EQ(DossierParent(QStringLiteral("http://site/dir/sub/")), QStringLiteral("http://site/dir/"));
    EXPECT_EQ(DossierParent(QStringLiteral("http://site/")), QStringLiteral("http://site/"));
    EXPECT_EQ(DernierDossier(QStringLiteral("http://site/dir/sub/"), false), QStringLiteral("sub"));
    EXPECT_EQ(DernierDossier(QStringLiteral("/a/b/f.txt"), true), QStringLiteral("b"));
    EXPECT_EQ(PremierDossier(QStringLiteral("http://site/dir/sub/"), false), QStringLiteral("http://site"));
    EXPECT_EQ(PremierDossier(QStringLiteral("C:\\dir\\sub"), false), QStringLiteral("C:\\dir"));
}

TEST(Liens, EntitesDecodeesSansBoucleSansFin)
{
    struct Cas { const char *texte; const char *attendu; };
    const Cas cas[] = {
        {"&#233;t&#233;", "été"},
        {"&eacute; &Eacute; &agrave;", "é É à"},
        {"caf&#xe9; &nbsp;!", "café  !"},
        {"&amp;lt;", "<"},                      // escaped ampersand then lt: ends as "<", by the replacement order
        {"a&shy;b", "ab"},
        {"&otilde;", "&otilde;"},               // not in the table
        {"&#x41; reste", "&#x41; reste"},       // hexadecimal: only "&#xe9;" is known
        {"&#x", "&#x"},
        {"&#x;&#233;", "&#x;é"},
        {"&#;&#233;", "&#;é"},
        {"&#abc;&#233;", "&#abc;é"},
        {"&#8364; &#128;", "€ €"},              // above 255: the Unicode character; 128: Windows-1252's
        {"&#0;x&#233;", "&#0;xé"},
        {"&#99999999;", "&#99999999;"},
        {"&#233", "&#233"},                     // no ";" after it: the pass ends
        {"fin &#", "fin &#"},
        {"&#38;#233;", "&#233;"},               // the decoded "&" is not read again
        {"&EACUTE;", "&EACUTE;"},               // names are case-sensitive
    };
    for (const Cas &c : cas) {
        QString t = QString::fromUtf8(c.texte);
        DecodeEntitesHTML(t);
        EXPECT_EQ(t, QString::fromUtf8(c.attendu)) << c.texte;
    }
    // Every Latin-1 name of the table maps to its code.
    QString t = QStringLiteral("&iexcl;&yuml;&times;&THORN;&szlig;");
    DecodeEntitesHTML(t);
    EXPECT_EQ(t, QString::fromUtf8("¡ÿ×Þß"));
}
