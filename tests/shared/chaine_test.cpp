/*
 * Checks the text helpers, mostly by running tables of inputs against expected results: searching,
 * cutting into lines and fields, changing case, formatting durations, and writing and reading
 * numbers. Positions in these tables count from 1, and 0 stands for a word or field not found,
 * whereas TriChaines and the combo box use indexes from 0. Helpers that change their argument get
 * a fresh copy for each case, so the cases do not affect one another. The number tests belong
 * together, since what NombreEnTexte and NombreSigne write must be readable by LitNombre.
 */
#include "platform/widgets/Combo.h"
#include "shared/FonctionsChaine.h"
#include <QComboBox>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
// Decodes as UTF-8 so that an accented letter is one character and not two bytes; the positions
// and lengths expected below depend on it.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}
}

TEST(FonctionsChaine, MajusculesGardentLaLongueur)
{
    // The full upper case of ß is SS, which would lengthen the text. It stays ß here, so a
    // position found in the folded text also holds in the original.
    EXPECT_EQ(Majuscules(u("ßéœÿa")), u("ßÉŒŸA"));
    EXPECT_EQ(Minuscules(u("ÉŒŸA")), u("éœÿa"));
}

TEST(FonctionsChaine, NbOccurrences)
{
    // Matches do not overlap and case counts: "aaa" holds "aa" once, and "Sel sel" holds "sel"
    // once.
    struct { const char *texte, *cherche; int attendu; } cas[] = {
        {"aaaa", "aa", 2}, {"a#b#", "#", 2}, {"aaa", "aa", 1}, {"abc", "x", 0}, {"", "a", 0}, {"Sel sel", "sel", 1},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NbOccurrences(u(c.texte), u(c.cherche)), c.attendu) << c.texte << " / " << c.cherche;
}

TEST(FonctionsChaine, TexteSelonNombre)
{
    const QString s = u("# recette proposée"), p = u("# recettes proposées");
    EXPECT_EQ(TexteSelonNombre(0, s, p), u("0 recette proposée"));
    EXPECT_EQ(TexteSelonNombre(1, s, p), u("1 recette proposée"));
    EXPECT_EQ(TexteSelonNombre(2, s, p), u("2 recettes proposées"));
    // 3000000000 does not fit in 32 bits, so the count must stay 64-bit all the way to the text.
    EXPECT_EQ(TexteSelonNombre(3000000000LL, s, p), u("3000000000 recettes proposées"));
    EXPECT_EQ(TexteSelonNombre(5, u("#"), u("# sur #")), u("5 sur 5"));
}

TEST(FonctionsChaine, ChercheMot)
{
    // Case is ignored, but the word must stand alone: neither "selle" nor "dessel fin" contains
    // "sel".
    struct { const char *texte, *mot; int attendu; } cas[] = {
        {"Sel fin", "sel", 1},      {"gros sel", "sel", 6},     {"du sel, du poivre", "sel", 4},
        {"selle", "sel", 0},        {"sel", "SEL", 1},          {"un sel fin", "sel", 4},
        {"du sel.", "sel", 4},      {"sel, poivre", "sel", 0},  {"dessel fin", "sel", 0},
        {"poivre et sel", "sel", 11}, {"", "sel", 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ChercheMot(u(c.texte), u(c.mot)), c.attendu) << c.texte;
}

TEST(FonctionsChaine, CompareIntervalles)
{
    // Each pair is a start and a length: 1,3 covers 1 to 3, so 4,2 merely touches it and gives 0.
    // The order of the arguments matters: 1,4 against 3,4 gives 2, the reverse gives 0.
    struct { int p1, l1, p2, l2, attendu; } cas[] = {
        {5, 3, 5, 3, 1}, {1, 4, 3, 4, 2}, {1, 3, 2, 5, 1}, {3, 4, 1, 4, 0},
        {1, 10, 3, 2, 2}, {3, 2, 1, 10, 1}, {1, 3, 5, 2, 0}, {1, 3, 4, 2, 0}, {2, 5, 1, 3, 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CompareIntervalles(c.p1, c.l1, c.p2, c.l2), c.attendu) << c.p1 << "," << c.l1 << "," << c.p2 << "," << c.l2;
}

TEST(FonctionsChaine, LignesEtDelimiteurs)
{
    const QString t = QStringLiteral("ab\r\ncd\r\nef"); // a1 b2 CR3 LF4 c5 d6 CR7 LF8 e9 f10
    // The bounds leave out the CR LF pair: from 5 or 6, the line runs from 5 to 6.
    struct { int position, debut, fin; } cas[] = {{1, 1, 2}, {2, 1, 2}, {5, 5, 6}, {6, 5, 6}, {9, 9, 10}, {10, 9, 10}};
    for (const auto &c : cas) {
        EXPECT_EQ(DebutLigne(t, c.position), c.debut) << c.position;
        EXPECT_EQ(FinLigne(t, c.position), c.fin) << c.position;
    }
    // With no delimiter ahead, the end is that of the text, even from position 50. A delimiter at
    // the starting position itself counts, hence 0 for ";a".
    EXPECT_EQ(FinAvantDelimiteur(t, QStringLiteral("\r\n"), 50), 10);
    EXPECT_EQ(FinAvantDelimiteur(QStringLiteral(";a"), QStringLiteral(";"), 1), 0);
    EXPECT_EQ(DebutApresDelimiteur(QStringLiteral("abc"), QStringLiteral(";"), 3), 1);
    // The delimiter must lie wholly within 1..position.
    EXPECT_EQ(DebutApresDelimiteur(QStringLiteral("a, b"), QStringLiteral(", "), 2), 1);
    // The delimiter fills positions 2 and 3. At 3 it is complete and the text after it starts at
    // 4; at 2 only the comma is in range, so the start falls back to 1.
    EXPECT_EQ(DebutApresDelimiteur(QStringLiteral("a, b"), QStringLiteral(", "), 3), 4);
}

TEST(FonctionsChaine, Segments)
{
    // f1 a2 r3 i4 n5 e6 ,7 _8 s9 e10 l11 ;12 _13 o14 e15 u16 f17 s18 :19 _20 l21 a22 i23 t24
    const QString t = QStringLiteral("farine, sel; oeufs: lait");
    // The blank after a comma belongs to the delimiter, so "sel" starts at 9. After a semicolon or
    // a colon it belongs to the segment, which therefore starts at 13 or 20.
    struct { int position, debut, fin; } cas[] = {{3, 1, 6}, {10, 9, 11}, {15, 13, 18}, {22, 20, 24}};
    for (const auto &c : cas) {
        EXPECT_EQ(DebutSegment(t, c.position), c.debut) << c.position;
        EXPECT_EQ(FinSegment(t, c.position), c.fin) << c.position;
    }
}

TEST(FonctionsChaine, EstNombre)
{
    // Only the form is judged: an optional leading minus, digits and at most one point, so "-" and
    // "." pass without a digit. Exponents and decimal commas are refused here, though LitNombre
    // reads both.
    struct { const char *texte; bool attendu; } cas[] = {
        {"", false}, {"-12.5", true}, {"12-", false}, {"-", true}, {".", true}, {"-.", true}, {"1.2.3", false},
        {"1-2", false}, {"1,5", false}, {"12", true}, {" 1", false}, {"1E+20", false}, {"+1", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(EstNombre(u(c.texte)), c.attendu) << c.texte;
}

TEST(FonctionsChaine, ExtraitChampEtNbChamps)
{
    // Counting stops at the field asked for, so nb is the full total only when that field does not
    // exist: ";b" gives 1 for field 1. Asking for field 0 therefore counts them all. A final
    // separator opens no further field: "a;b;" has 2, and ";" has 1.
    struct { const char *ligne; int n; const char *sep; const char *attendu; int nb, position; } cas[] = {
        {"a=b", 2, "=", "b", 2, 3},       {"a=b", 3, "=", "", 2, 0},        {"a=b", 1, "=", "a", 1, 1},
        {"a;b;c", 0, ";", "", 3, 0},      {"a;b;", 0, ";", "", 2, 0},       {"", 0, ";", "", 0, 0},
        {";", 0, ";", "", 1, 0},          {";b", 1, ";", "", 1, 1},         {"a;;c", 2, ";", "", 2, 3},
        {"a;b;", 3, ";", "", 2, 0},       {"x\ty\tz", 3, "\t", "z", 3, 5}, {"1.2.3", 2, ".", "2", 2, 3},
        {"CLE=val=eur", 2, "=", "val", 2, 5},
    };
    for (const auto &c : cas) {
        // Neither -1 is an expected result, so an output left unwritten shows up.
        int nb = -1, position = -1;
        EXPECT_EQ(ExtraitChamp(u(c.ligne), c.n, u(c.sep), nb, position), u(c.attendu)) << c.ligne << " " << c.n;
        EXPECT_EQ(nb, c.nb) << c.ligne << " " << c.n;
        EXPECT_EQ(position, c.position) << c.ligne << " " << c.n;
    }
    EXPECT_EQ(NbChamps(QStringLiteral("a;b;c"), QStringLiteral(";")), 3);
    EXPECT_EQ(NbChamps(QStringLiteral("a;b;"), QStringLiteral(";")), 2);
    EXPECT_EQ(ExtraitChamp(QStringLiteral("x#y"), 2, QStringLiteral("#")), QStringLiteral("y"));
}

TEST(FonctionsChaine, TriChainesPlieEnMajuscules)
{
    QStringList t{"b", "_", "a", "B"};
    // Folding to upper case puts "_" after the letters; folding to lower case would put it before
    // them. "b" and "B" then compare equal, so their relative order is not checked.
    TriChaines(t, 0, 3, true);
    EXPECT_EQ(t.at(0), QStringLiteral("a"));
    EXPECT_EQ(Majuscules(t.at(1)), QStringLiteral("B"));
    EXPECT_EQ(Majuscules(t.at(2)), QStringLiteral("B"));
    EXPECT_EQ(t.at(3), QStringLiteral("_"));
    // Only the range asked is sorted.
    QStringList r{"z", "c", "b", "a"};
    // Both bounds are included and count from 0: "z" at index 0 stays put.
    TriChaines(r, 1, 3, true);
    EXPECT_EQ(r, (QStringList{"z", "a", "b", "c"}));
}

TEST(FonctionsChaine, EspacesEtRemplissage)
{
    // Only blanks are removed; tabs stay.
    struct { const char *texte, *fin, *debut; } cas[] = {
        {"  a b  ", "  a b", "a b  "}, {"   ", "", ""}, {"\ta\t", "\ta\t", "\ta\t"}, {"", "", ""},
    };
    for (const auto &c : cas) {
        QString f = u(c.texte), d = u(c.texte);
        SupprimeEspacesFin(f);
        SupprimeEspacesDebut(d);
        EXPECT_EQ(f, u(c.fin)) << c.texte;
        EXPECT_EQ(d, u(c.debut)) << c.texte;
    }
    const QString rempli = CompleteADroite(QStringLiteral("ab"), 4);
    // Padding uses NUL characters, which ChaineAvantNul cuts off again. A text already longer than
    // the width is returned whole.
    EXPECT_EQ(rempli, QString(QStringLiteral("ab") + QChar(0) + QChar(0)));
    EXPECT_EQ(ChaineAvantNul(rempli), QStringLiteral("ab"));
    EXPECT_EQ(CompleteADroite(QStringLiteral("abc"), 2), QStringLiteral("abc"));
    EXPECT_EQ(ChaineAvantNul(QStringLiteral("abc")), QStringLiteral("abc"));
    QString g = QStringLiteral("5");
    CompleteAGauche(g, QStringLiteral("0"), 2);
    EXPECT_EQ(g, QStringLiteral("05"));
    QString h = QStringLiteral("123");
    CompleteAGauche(h, QStringLiteral("0"), 2);
    EXPECT_EQ(h, QStringLiteral("123"));
}

TEST(FonctionsChaine, SupprimeEntreMarques)
{
    // The marks go along with what they enclose. An opening mark with no end is kept, and there is
    // no nesting: in "[a[b]c]" the first "]" closes the first "[", which leaves "c]".
    struct { const char *texte, *debut, *fin; bool sansCasse; const char *attendu; } cas[] = {
        {"x[a]y[b", "[", "]", false, "xy[b"},
        {"a]b[c]d", "[", "]", false, "a]bd"},
        {"a<B>x</b>c", "<b>", "</b>", true, "ac"},
        {"a<B>x</b>c", "<b>", "</b>", false, "a<B>x</b>c"},
        {"[1][2]z[3]", "[", "]", false, "z"},
        {"[a[b]c]", "[", "]", false, "c]"},
    };
    for (const auto &c : cas) {
        QString t = u(c.texte);
        SupprimeEntreMarques(t, u(c.debut), u(c.fin), c.sansCasse);
        EXPECT_EQ(t, u(c.attendu)) << c.texte;
    }
}

TEST(FonctionsChaine, CapitaliseMots)
{
    const QString crlf = QStringLiteral("\r\n");
    // The separator decides where a capital goes: after each blank, or only at line starts. A text
    // wholly in capitals is lowered first, but in a mixed one "AUX" is kept.
    struct { const char *texte; QString sep; const char *attendu; bool change; } cas[] = {
        {"pâte brisée", QStringLiteral(" "), "Pâte Brisée", true},
        {"TARTE AUX POMMES", QStringLiteral(" "), "Tarte Aux Pommes", true},
        {"TARTE AUX POMMES", crlf, "Tarte aux pommes", true},
        {"Tarte aux pommes", crlf, "Tarte aux pommes", false},
        {"tarte AUX pommes", crlf, "Tarte AUX pommes", true},
        {"a\r\nb", crlf, "A\r\nB", true},
        {"", crlf, "", false},
    };
    for (const auto &c : cas) {
        QString t = u(c.texte);
        EXPECT_EQ(CapitaliseMots(t, c.sep), c.change) << c.texte;
        EXPECT_EQ(t, u(c.attendu)) << c.texte;
    }
}

TEST(FonctionsChaine, SansAccentsEtNomFichierValide)
{
    EXPECT_EQ(SansAccents(u("Crème brûlée à l'ïle, ça"), false), u("Creme brulee a l'ile, ca"));
    // Without the flag, accented capitals are left alone. With it they lose their accent and
    // become lower case, so "CRÈME" gives "CReME".
    EXPECT_EQ(SansAccents(u("CRÈME Été"), false), u("CRÈME Éte"));
    EXPECT_EQ(SansAccents(u("CRÈME Été"), true), u("CReME ete"));
    EXPECT_EQ(SansAccents(u("œuf"), true), u("œuf"));
    QString n = u("a/b:c*?\"<>|\\");
    NomFichierValide(n, QStringLiteral("_"));
    EXPECT_EQ(n, u("a_b_c_______"));
    QString m = u("Tarte: \"maison\"");
    NomFichierValide(m, QString());
    EXPECT_EQ(m, u("Tarte maison"));
}

TEST(FonctionsChaine, Durees)
{
    qint64 h = 0, m = 0, s = 0;
    DecomposeDuree(3725, h, m, s);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 5);
    // Hours are not carried into days: two days, one hour and 61 seconds give 49 h. Zero minutes
    // are dropped after hours, but seconds are shown even at zero.
    struct { qint64 secondes; const char *attendu; } cas[] = {
        {0, "00 sec"}, {5, "05 sec"}, {60, "1 min et 00 sec"}, {65, "1 min et 05 sec"},
        {3600, "1 h, 00 sec"}, {3725, "1 h, 02 min et 05 sec"}, {86400 + 300, "24 h, 5 min et 00 sec"},
        {2 * 86400 + 3600 + 61, "49 h, 01 min et 01 sec"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FormatDuree(c.secondes), u(c.attendu)) << c.secondes;
}

TEST(FonctionsChaine, TempsRestant)
{
    const QDateTime maintenant(QDate(2024, 3, 1), QTime(12, 0, 0));
    // The estimate is elapsed × (1 - fraction) / fraction: 100 s at 0.5 leaves 100 s, and 10 s at
    // 0.25 leaves 30 s. A zero fraction or a single elapsed second gives no estimate.
    EXPECT_EQ(TempsRestant(maintenant.addSecs(-100), 0.5, maintenant), u("1 min et 40 sec"));
    EXPECT_EQ(TempsRestant(maintenant.addSecs(-10), 0.25, maintenant), u("30 sec"));
    EXPECT_EQ(TempsRestant(maintenant.addSecs(-100), 0.0, maintenant), QString());
    EXPECT_EQ(TempsRestant(maintenant.addSecs(-1), 0.5, maintenant), QString());
    EXPECT_EQ(TempsRestant(maintenant.addSecs(-2), 1.0, maintenant), u("00 sec"));
    EXPECT_EQ(TempsEcoule(maintenant.addSecs(-3600), 0.5, maintenant), u("1 h, 00 sec"));
    // A tiny fraction gives a large figure, never an overflow.
    EXPECT_FALSE(TempsRestant(maintenant.addSecs(-1000000), 1e-300, maintenant).isEmpty());
}

TEST(FonctionsChaine, NombreEnTexte)
{
    // At most 15 significant digits are written, which turns 0.1 + 0.2 into "0.3". The exponent
    // form starts at 1E+15 and below 0.0001. A negative fraction loses its leading zero, a
    // positive one keeps it.
    struct { double valeur; const char *attendu; } cas[] = {
        {0.25, "0.25"}, {3, "3"}, {-2, "-2"}, {0.5, "0.5"}, {-0.5, "-.5"}, {-0.25, "-.25"}, {-1.5, "-1.5"}, {12.5, "12.5"},
        {0.0, "0"}, {-0.0, "0"}, {1e20, "1E+20"}, {1.5e-7, "1.5E-07"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"}, {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"}, {0.0001, "0.0001"}, {1e-5, "1E-05"},
        {2147483648.0, "2147483648"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NombreEnTexte(c.valeur), u(c.attendu)) << c.attendu;
}

TEST(FonctionsChaine, NombreSigne)
{
    // Integers and decimals share one form: a blank where a minus sign would stand.
    struct { double valeur; const char *attendu; } cas[] = {
        {12, " 12"}, {-3, "-3"}, {0, " 0"}, {-0.0, " 0"}, {0.5, " 0.5"}, {-0.5, "-.5"}, {2147483648.0, " 2147483648"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(NombreSigne(c.valeur), u(c.attendu)) << c.attendu;
        EXPECT_DOUBLE_EQ(LitNombre(NombreSigne(c.valeur).trimmed()), c.valeur) << c.attendu;
    }
    EXPECT_EQ(NombreSigne(7), u(" 7"));
    EXPECT_EQ(NombreSigne(-1), u("-1"));
    EXPECT_EQ(NombreSigne(qint64(5000000000)), u(" 5000000000"));
    // This value has no positive counterpart in 64 bits, and passing through double would lose
    // digits.
    EXPECT_EQ(NombreSigne(std::numeric_limits<qint64>::min()), u("-9223372036854775808"));
}

TEST(FonctionsChaine, LitNombre)
{
    // Text that does not read as a number in full gives 0, not its leading part: "1 kg" is 0, not
    // 1. The exponent needs a capital E. The values read back at the end have at most 15
    // significant digits; 1.0 / 3.0 would not survive the trip.
    struct { const char *texte; double attendu; } cas[] = {
        {"1,5", 1.5}, {"1 kg", 0}, {"", 0}, {"-", 0}, {".", 0}, {".5", 0.5}, {"-.5", -0.5}, {"-12.5", -12.5}, {"5.", 5},
        {"007", 7}, {"1E+20", 1e20}, {"1.5E-07", 1.5e-7}, {"-2.5E+30", -2.5e30}, {"1e5", 0}, {"12-", 0},
        {"1.2.3", 0},
    };
    for (const auto &c : cas)
        EXPECT_DOUBLE_EQ(LitNombre(u(c.texte)), c.attendu) << c.texte;
    // Every text NombreEnTexte writes reads back.
    for (double v : {0.25, -0.5, -2.0, 1e20, 1.5e-7, 123.456, -9.87654321e-10, 1e300, 4.9e-300, 123456789012345.0})
        EXPECT_DOUBLE_EQ(LitNombre(NombreEnTexte(v)), v) << NombreEnTexte(v).toStdString();
}

TEST(FonctionsChaine, RemplaceTexte)
{
    // A maximum of -1 means no limit; 0 and -5 replace nothing. Inserted text is not searched
    // again, so "a" to "aa" ends at six letters. ß does not match "SS", in keeping with
    // Majuscules.
    struct { const char *texte, *cherche, *par; bool sansCasse; int maximum; const char *attendu; bool resultat; } cas[] = {
        {"aaa", "a", "aa", false, -1, "aaaaaa", true},
        {"aaa", "a", "aa", false, 1, "aaaa", true},
        {"aaa", "a", "aa", false, 0, "aaa", false},
        {"aaa", "a", "aa", false, -5, "aaa", false},
        {"xxx", "x", "y", false, 2, "yyx", true},
        {"Sel et SEL", "sel", "poivre", true, -1, "poivre et poivre", true},
        {"Sel et SEL", "sel", "poivre", false, -1, "Sel et SEL", false},
        {"abcabc", "bc", "", false, -1, "aa", true},
        {"Été", "é", "e", true, -1, "ete", true},
        {"straße", "SS", "x", true, -1, "straße", false},
    };
    for (const auto &c : cas) {
        QString t = u(c.texte);
        EXPECT_EQ(RemplaceTexte(t, u(c.cherche), u(c.par), c.sansCasse, c.maximum), c.resultat) << c.texte;
        EXPECT_EQ(t, u(c.attendu)) << c.texte;
    }
}

TEST(FonctionsChaine, SelectionneElementCombo)
{
    QComboBox combo;
    // "Viandes" and "viandes" differ only by case: the first match, index 1, must win.
    combo.addItems({u("Légumes"), u("Viandes"), u("Épices"), u("viandes")});
    combo.setCurrentIndex(0);
    EXPECT_TRUE(SelectionneElementCombo(combo, u("VIANDES")));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_TRUE(SelectionneElementCombo(combo, u("épices")));
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_FALSE(SelectionneElementCombo(combo, u("Poissons")));
    // A failed search leaves the earlier selection in place.
    EXPECT_EQ(combo.currentIndex(), 2);
}
