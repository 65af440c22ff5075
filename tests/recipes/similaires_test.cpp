// Similar recipes: compact profiles against the word lists, signature lines, thresholds, the report of
// the whole-store search and of the one-text search, the stop request.
#include "environnement_recettes.h"
#include "platform/Codec1252.h"
#include "platform/Shell.h"
#include "recipes/RecettesSimilaires.h"
#include "shared/ClsCRC32.h"
#include "shared/ListeAuto.h"
#include "shared/ProfilMots.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <zlib.h>

using testsupport::readBytes;

namespace {

struct ProfilListes {
    ListeAuto mots, nombres;
    int total = 0;
};

ProfilListes listes(const QString &texte)
{
    ProfilListes p;
    ProfilMots(texte, p.mots, p.nombres, p.total);
    return p;
}

// The compact profile the word lists give: each word's CRC, in the lists' order.
std::vector<MotSignature> depuisListes(const ProfilListes &p)
{
    std::vector<MotSignature> v;
    for (int k = 0; k < p.mots.NbElementsListe(); ++k)
        v.push_back({clsCRC32::CRCdeChaine(p.mots.RenvoieElement(k)).toUInt(nullptr, 16),
                     p.nombres.RenvoieElement(k).toUInt()});
    return v;
}

// The words of a profile in CRC order.
std::vector<MotSignature> parCrc(std::vector<MotSignature> v)
{
    std::sort(v.begin(), v.end(), [](const MotSignature &x, const MotSignature &y) { return x.crc < y.crc; });
    return v;
}

// The same words with the same counts.
bool memesMots(const ProfilListes &a, const ProfilListes &b)
{
    auto paires = [](const ProfilListes &p) {
        QStringList l;
        for (int k = 0; k < p.mots.NbElementsListe(); ++k)
            l << p.mots.RenvoieElement(k) + QLatin1Char('=') + p.nombres.RenvoieElement(k);
        l.sort();
        return l;
    };
    return a.total == b.total && paires(a) == paires(b);
}

int scoreCompact(const QString &a, const QString &b)
{
    ProfilCompact pa, pb;
    ProfilCompactTexte(a, pa);
    ProfilCompactTexte(b, pb);
    qint64 somme = 0;
    for (const MotSignature &m : pa.mots)
        for (const MotSignature &o : pb.mots)
            if (m.crc == o.crc && o.nombre <= m.nombre)
                somme += o.nombre;
    return ScoreProfils(somme, pa.total);
}

int scoreListes(const QString &a, const QString &b)
{
    const ProfilListes pa = listes(a), pb = listes(b);
    return CompareProfils(pa.mots, pa.nombres, pa.total, pb.mots, pb.nombres);
}

// The bodies of the shipped store's texts, as stored (Windows-1252, without frame nor "[Perso]" mark).
std::vector<QByteArray> textesLivres()
{
    const QString chemin = QStringLiteral(MIJOTIN_DOSSIER_DEFAUT "/Recettes/Recettes2.dat");
    const QByteArray tout = readBytes(chemin);
    std::vector<QByteArray> v;
    ParcourtTextesRecettes(chemin, [&](qint64 p, qint64 t) {
        int h = 0;
        qint64 b = 0;
        if (EnTeteTexteRecette(tout.constData() + p, t, h, b)) {
            QByteArray corps = tout.mid(p + h, b);
            v.push_back(corps.startsWith("[Perso]") ? corps.mid(7) : corps);
        }
    });
    return v;
}

} // namespace

TEST(ProfilCompact, SameWordsCountsAndOrderAsTheWordLists)
{
    const char *textes[] = {
        "Le sel, le poivre.",
        "",
        "   ...  ;; ",
        "250",
        "250 -2 - 3.5 -.5",
        "l'oeuf (battu)\r\n[crème]#fraîche+sucre/sel\\3.5",
        "ligne\rseule\nautre\r\r\nfin\ttab",
        "Straße STRASSE strasse",
        "Œufs œufs ÿ Ÿ µ",
        "a-b 1-2 -x x- 12a a12 1.2.3",
        "b b b a a c d d d e",
    };
    for (const char *t : textes) {
        const QString texte = QString::fromUtf8(t);
        ProfilCompact c;
        ProfilCompactTexte(texte, c);
        const ProfilListes l = listes(texte);
        EXPECT_EQ(c.total, l.total) << t;
        EXPECT_EQ(c.mots, depuisListes(l)) << t;
    }
}

// A word's CRC from its stored bytes against zlib's CRC-32 of the upper-cased word's UTF-16LE bytes: every
// byte value at every place of words of 1 to 9 bytes (the runs of four, two and one characters).
TEST(ProfilCompact, WordCrcFromStoredBytesMatchesZlib)
{
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        if (QByteArray(" ,':;/\\.()[]#+\r\n0123456789-").contains(c))
            continue;
        for (int longueur = 1; longueur <= 9; ++longueur)
            for (int place = 0; place < longueur; ++place) {
                QByteArray mot(longueur, 'e');
                mot[place] = c;
                const QString m = Codec1252::decode(mot).toUpper();
                const auto attendu = quint32(crc32(0, reinterpret_cast<const Bytef *>(m.utf16()), uInt(m.size() * 2)));
                ProfilCompact p;
                ProfilCompactOctets(mot.constData(), mot.size(), p);
                ASSERT_EQ(p.mots.size(), 1u) << b;
                EXPECT_EQ(p.mots[0].crc, attendu) << b << " " << longueur << " " << place;
            }
    }
}

// The identification reads the stored bytes without decoding them: the same words, counts and total as
// the decoded text gives and as the word lists, the words in CRC order.
TEST(ProfilCompact, StoredBytesGiveTheProfileOfTheDecodedText)
{
    std::vector<QByteArray> textes = textesLivres();
    ASSERT_GT(textes.size(), 100u);
    for (const char *t : {"", " ", "#", "\r\n", "250", "- -- -5 5- 1-2 --5", "l'oeuf d'\x9Cuf \x8C\x9C\xC6\xE6",
                          "Stra\xDF" "e STRASSE \xDF \xFF\x9F \xB5 \x83 \x9A\x8A \x81\x8D\x8F\x90\x9D",
                          "ligne\rseule\nautre\r\r\nfin\n\r\tx \r\n\r\n", "a\r", "\n", "\r\nb\r\n",
                          "[Perso]texte", "(12)cadre#ligne#", "\xE9\xE8\xEA\xE0\xE7 \xC9\xC8\xCA\xC0\xC7"})
        textes.push_back(QByteArray(t));
    // Every byte alone, and at the start, inside and at the end of words.
    for (int b = 0; b < 256; ++b) {
        const QByteArray c(1, char(b));
        textes.push_back(c);
        textes.push_back("x" + c + "y " + c + "mot mot" + c + " " + c + c + " 1" + c + "2");
    }
    // Random texts where separators, digits, signs, CR and LF are frequent.
    const QByteArray frequents(" ,':;/\\.()[]#+\r\n-0123456789aAeEs\xDF\x9C\xE6\xFF\xB5\xE9");
    QRandomGenerator alea(7);
    for (int k = 0; k < 300; ++k) {
        QByteArray t(alea.bounded(1, 400), '\0');
        for (char &c : t)
            c = alea.bounded(3) == 0 ? char(alea.bounded(256)) : frequents[alea.bounded(int(frequents.size()))];
        textes.push_back(t);
    }
    for (const QByteArray &t : textes) {
        const QString decode = Codec1252::decode(t);
        ProfilCompact octets, texte;
        ProfilCompactOctets(t.constData(), t.size(), octets);
        ProfilCompactTexte(decode, texte);
        ASSERT_EQ(octets.total, texte.total) << t.toHex().toStdString();
        ASSERT_EQ(octets.mots, parCrc(texte.mots)) << t.toHex().toStdString();
        const ProfilListes l = listes(decode);
        ASSERT_EQ(octets.total, l.total) << t.toHex().toStdString();
        ASSERT_EQ(octets.mots, parCrc(depuisListes(l))) << t.toHex().toStdString();
        // Read in place, with bytes after the text that would join or end its last word if they counted:
        // a LF after a final CR, letters, digits, a separator.
        for (const char *apres : {"\n", "xyz", "0123456789abcdef", "-", " "}) {
            const QByteArray tampon = t + QByteArray(apres).repeated(80);
            ProfilCompact lu;
            ProfilCompactOctets(tampon.constData(), t.size(), tampon.size(), lu);
            ASSERT_EQ(lu.total, octets.total) << t.toHex().toStdString() << " " << apres;
            ASSERT_EQ(lu.mots, octets.mots) << t.toHex().toStdString() << " " << apres;
        }
    }
    // 100,000 words.
    const QByteArray longue = QByteArray("Mot mot, MOT 12 \xE9t\xE9#").repeated(25000);
    ProfilCompact octets, texte;
    ProfilCompactOctets(longue.constData(), longue.size(), octets);
    ProfilCompactTexte(Codec1252::decode(longue), texte);
    EXPECT_EQ(octets.total, 100000);
    EXPECT_EQ(octets.mots, parCrc(texte.mots));
    ASSERT_EQ(octets.mots.size(), 2u);
    EXPECT_EQ(texte.mots[0].nombre, 75000u);
}

TEST(ProfilCompact, ScoresOnSmallTextsAgreeWithTheWordLists)
{
    struct Cas {
        const char *a, *b;
        int score;
    };
    const Cas cas[] = {
        {"Battre les oeufs avec le sucre.", "Battre les oeufs avec le sucre.", 100}, // equal
        {"Battre les oeufs avec le sucre.", "Battre les oeufs avec du sucre.", 83},  // one word apart
        {"Battre les oeufs avec le sucre.", "Le sucre avec les oeufs : battre.", 100}, // reordered
        {"", "", 100},                                                               // both empty
        {"", "du sel", 0},
        {"du sel", "", 0},
        {"250", "250", 0},                                                           // no word: total 0
        {"sel sel", "sel sel sel", 0},                                               // more often: nothing
        {"sel sel", "sel", 50},
        {"a a a a a a a b", "a", 12},                                                // 12.5: half to even
        {"a a a a a b b b", "a a a", 38},                                            // 37.5
    };
    for (const Cas &c : cas) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(scoreListes(a, b), c.score) << c.a << " / " << c.b;
        EXPECT_EQ(scoreCompact(a, b), c.score) << c.a << " / " << c.b;
    }
}

TEST(SignatureRecette, LineFormatWideFieldsAndReadBack)
{
    const ProfilListes l = listes(QStringLiteral("Le sel, le poivre."));
    const QString crcLe = clsCRC32::CRCdeChaine(QStringLiteral("LE"));
    const QString ligne = CalculeSignatureRecette(7, l.mots, l.nombres, l.total);
    EXPECT_TRUE(ligne.startsWith(QStringLiteral("0004/00007/002") + crcLe + QStringLiteral("/001"))) << ligne.toStdString();
    EXPECT_EQ(ligne.size(), 10 + 3 * 12);

    ProfilCompact c;
    ProfilCompactTexte(QStringLiteral("Le sel, le poivre."), c);
    EXPECT_EQ(CalculeSignatureRecette(7, c), ligne);

    // Numbers, totals and counts past the old widths keep all their digits and read back.
    ProfilCompact grand;
    grand.total = 123456;
    grand.mots = {{0xDEADBEEF, 100000}, {0x0000ABCD, 23456}, {1, 0}};
    const QString g = CalculeSignatureRecette(250000, grand);
    EXPECT_EQ(g, QStringLiteral("123456/250000/100000DEADBEEF/234560000ABCD/00000000001"));
    int numero = 0;
    ProfilCompact relu;
    ASSERT_TRUE(LitSignatureRecette(g, numero, relu));
    EXPECT_EQ(numero, 250000);
    EXPECT_EQ(relu.total, 123456);
    EXPECT_EQ(relu.mots, grand.mots);
    ASSERT_TRUE(LitSignatureRecette(ligne, numero, relu));
    EXPECT_EQ(numero, 7);
    EXPECT_EQ(relu.mots, c.mots);
    for (const char *faux : {"", "12", "12/x", "0001/00001/01", "0001/00001/001GGGGGGGG"})
        EXPECT_FALSE(LitSignatureRecette(QString::fromLatin1(faux), numero, relu)) << faux;
}

TEST(SignatureRecette, MinimalSumIsTheFirstReachingTheRate)
{
    for (int taux = 0; taux <= 101; ++taux) {
        qint64 precedente = 0;
        for (qint64 total = 0; total <= 400; ++total) {
            qint64 attendue = total + 1;
            if (taux <= 0) {
                attendue = 0;
            } else {
                for (qint64 s = 0; s <= total; ++s)
                    if (ScoreProfils(s, total) >= taux) {
                        attendue = s;
                        break;
                    }
            }
            const qint64 m = SommeMinimale(total, taux);
            ASSERT_EQ(m, attendue) << taux << " " << total;
            // Never smaller for a longer head.
            if (m <= total)
                ASSERT_GE(m, precedente) << taux << " " << total;
            if (m <= total)
                precedente = m;
        }
    }
}

TEST(SignatureRecette, ThresholdsAskedAndRefused)
{
    struct Cas {
        std::optional<QString> taux, ecart;
        bool accepte;
        int t, e;
    };
    const Cas cas[] = {
        {QStringLiteral("90"), QStringLiteral("20"), true, 90, 20},
        {QStringLiteral("0"), QStringLiteral("0"), true, 0, 0},
        {QStringLiteral("100"), QStringLiteral("9999"), true, 100, 9999},
        {QStringLiteral("80.5"), QStringLiteral("2.5"), true, 80, 2}, // halves to even
        {std::nullopt, std::nullopt, false, 0, 0},                    // cancelled
        {QString(), std::nullopt, false, 0, 0},                       // empty
        {QStringLiteral("abc"), std::nullopt, false, 0, 0},
        {QStringLiteral("101"), std::nullopt, false, 0, 0},
        {QStringLiteral("-1"), std::nullopt, false, 0, 0},
        {QStringLiteral("90"), QStringLiteral("10000"), false, 0, 0},
        {QStringLiteral("90"), QStringLiteral("-3"), false, 0, 0},
        {QStringLiteral("90"), std::nullopt, false, 0, 0},
    };
    for (const Cas &c : cas) {
        RepondeurScripte r;
        r.prevoitSaisie(c.taux);
        r.prevoitSaisie(c.ecart);
        int t = -7, e = -7;
        EXPECT_EQ(DemandeSeuilsSimilarite(t, e), c.accepte);
        if (c.accepte) {
            EXPECT_EQ(t, c.t);
            EXPECT_EQ(e, c.e);
            ASSERT_EQ(r.vues.size(), 2u);
            EXPECT_EQ(r.vues[0].titre, QStringLiteral("Taux de similarité"));
            EXPECT_EQ(r.vues[0].texte, QStringLiteral("Entrez le taux minimum de similarité (0 à 100) :"));
            EXPECT_EQ(r.vues[0].defaut, QStringLiteral("90"));
            EXPECT_EQ(r.vues[1].titre, QStringLiteral("Nombre maximum de mots supplémentaires"));
            EXPECT_EQ(r.vues[1].texte, QStringLiteral("Différence de nombre de mots maximum entre deux recettes :"));
            EXPECT_EQ(r.vues[1].defaut, QStringLiteral("20"));
        } else {
            EXPECT_EQ(t, -7);
            EXPECT_EQ(e, -7);
        }
    }
}

class Similaires : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        SuiviTraitementsLongs = {};
        SuiviTraitementsLongs.jauge = [this](int p) { jauges.push_back(p); };
        SuiviTraitementsLongs.statut = [this](const QString &s) { statuts << s; };
        TauxSimilariteMini = 0;
        EcartMotsMaxi = 0;
    }
    void TearDown() override
    {
        SuiviTraitementsLongs = {};
        TermineRechercheSimilaires();
        DossierRecettes::TearDown();
    }

    void seuils(const QString &taux, const QString &ecart)
    {
        repondeur.prevoitSaisie(taux);
        repondeur.prevoitSaisie(ecart);
    }

    QByteArray rapport() const { return readBytes(CheminsFichiers.CheminRecettesSimilaires); }

    std::vector<int> jauges;
    QStringList statuts;
    ShellEnregistreur shell;
};

// Three versions of one quiche, one other recipe, and a near copy of it two words longer.
TEST_F(Similaires, WholeStoreReportGroupsByteExact)
{
    const QString quiche = QStringLiteral("Battre les oeufs avec la crème.#Ajouter les lardons et le fromage.#Cuire 30 minutes.");
    ajoute(entree(QStringLiteral("Quiche")), quiche);
    ajoute(entree(QStringLiteral("Tarte aux pommes")),
           QStringLiteral("Éplucher les pommes.#Les poser sur la pâte.#Saupoudrer de sucre et cuire."));
    ajoute(entree(QStringLiteral("Quiche bis")), quiche, true); // personal: the body has no mark
    ajoute(entree(QStringLiteral("Quiche lorraine")),
           QStringLiteral("Battre les oeufs avec la crème.#Ajouter les lardons et le gruyère.#Cuire 30 minutes."));
    ajoute(entree(QStringLiteral("Tarte fine aux pommes")),
           QStringLiteral("Éplucher les pommes.#Les poser sur la pâte fine.#Saupoudrer de sucre et cuire doucement."));
    ajoute(entree(QStringLiteral("Soupe")), QStringLiteral("Rien à voir."));
    ConstruitIndexTitre(false);

    ASSERT_TRUE(IdentifieRecettes());
    // One line per recipe, by total then number.
    ASSERT_TRUE(AttendFichierSignatures());
    const QList<QByteArray> lignes = readBytes(CheminsFichiers.CheminRecettesIdent).split('\n');
    ASSERT_EQ(lignes.size(), 7); // six lines and the empty piece after the last line end
    QStringList cles;
    for (int k = 0; k < 6; ++k)
        cles << QString::fromLatin1(lignes[k].left(10));
    EXPECT_EQ(cles, (QStringList{"0003/00006", "0013/00002", "0014/00001", "0014/00003", "0014/00004", "0015/00005"}));
    EXPECT_EQ(jauges.back(), 50);

    seuils(QStringLiteral("80"), QStringLiteral("2"));
    ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
    const QByteArray attendu = Codec1252::encode(QStringLiteral(
        "---------------------\r\n"
        "Tarte aux pommes\r\n"
        "Éplucher les pommes.#Les poser sur la pâte.#Saupoudrer de sucre et cuire.\r\n"
        "\r\n"
        "(100 %) Tarte fine aux pommes\r\n"
        "Éplucher les pommes.#Les poser sur la pâte fine.#Saupoudrer de sucre et cuire doucement.\r\n"
        "\r\n"
        "---------------------\r\n"
        "Quiche\r\n%1\r\n"
        "\r\n"
        "(100 %) Quiche bis\r\n%1\r\n"
        "\r\n"
        "(93 %) Quiche lorraine\r\n"
        "Battre les oeufs avec la crème.#Ajouter les lardons et le gruyère.#Cuire 30 minutes.\r\n"
        "\r\n").arg(quiche));
    EXPECT_EQ(rapport(), attendu);
    // Quiche bis, the very same words as Quiche, heads no group of its own.
    EXPECT_EQ(DernierBilanSimilaires().recettesRapportees, 5);
    EXPECT_EQ(DernierBilanSimilaires().lignesParcourues, 6);
    EXPECT_EQ(statuts.back(), QStringLiteral("5 recettes similaires, 6 parcourues"));
    EXPECT_EQ(jauges.back(), 100);
    // The report is opened, the signatures are gone.
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    EXPECT_TRUE(repondeur.reponses.empty());

    // A difference of 0: only texts of equal totals are compared; the pommes pair is no more.
    ASSERT_TRUE(IdentifieRecettes());
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesSimilaires));
    seuils(QStringLiteral("80"), QStringLiteral("0"));
    ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
    EXPECT_FALSE(rapport().contains("pommes"));
    EXPECT_EQ(DernierBilanSimilaires().recettesRapportees, 3);
}

TEST_F(Similaires, NothingSimilarCancelledAndEmptyStore)
{
    // Empty store: the message, no report.
    ASSERT_TRUE(IdentifieRecettes());
    seuils(QStringLiteral("90"), QStringLiteral("20"));
    ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Aucune recette similaire !"));
    EXPECT_EQ(repondeur.vues.back().icone, IconeMessage::Information);
    EXPECT_TRUE(shell.appels.empty());

    // One recipe, then two unrelated ones, and empty texts.
    ajoute(entree(QStringLiteral("a")), QStringLiteral("Du sel et du poivre."));
    ajoute(entree(QStringLiteral("b")), QStringLiteral("Une tout autre recette."));
    ajoute(entree(QStringLiteral("c")), QString());
    ConstruitIndexTitre(false);
    ASSERT_TRUE(IdentifieRecettes());
    seuils(QStringLiteral("90"), QStringLiteral("20"));
    ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
    EXPECT_EQ(repondeur.textes().size(), 6);
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Aucune recette similaire !"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesSimilaires));

    // Cancelling the first box: false, nothing written, nothing shown.
    ASSERT_TRUE(IdentifieRecettes());
    repondeur.prevoitSaisie(std::nullopt);
    EXPECT_FALSE(RechercheRecettesSimilaires(QString(), QString()));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesSimilaires));
    EXPECT_EQ(repondeur.textes().size(), 7);
    EXPECT_TRUE(shell.appels.empty());
}

TEST_F(Similaires, OneTextAgainstTheStore)
{
    ajoute(entree(QStringLiteral("Crêpes")), QStringLiteral("Mélanger la farine et les oeufs.#Ajouter le lait."));
    ajoute(entree(QStringLiteral("Gaufres")), QStringLiteral("Mélanger la farine et les oeufs.#Ajouter le beurre."));
    ajoute(entree(QStringLiteral("Salade")), QStringLiteral("Laver la salade."));
    ConstruitIndexTitre(false);
    ASSERT_TRUE(IdentifieRecettes());

    seuils(QStringLiteral("85"), QStringLiteral("20"));
    const QString texte = QStringLiteral("Mélanger la farine et les oeufs.\r\nAjouter le lait.");
    EXPECT_TRUE(RechercheRecettesSimilaires(texte, QStringLiteral("Crêpes importées")));
    const QByteArray groupe = Codec1252::encode(QStringLiteral(
        "---------------------\r\n"
        "Crêpes importées\r\n"
        "Mélanger la farine et les oeufs.\r\nAjouter le lait.\r\n"
        "\r\n"
        "(100 %) Crêpes\r\n"
        "Mélanger la farine et les oeufs.#Ajouter le lait.\r\n"
        "\r\n"
        "(89 %) Gaufres\r\n"
        "Mélanger la farine et les oeufs.#Ajouter le beurre.\r\n"
        "\r\n"));
    EXPECT_EQ(rapport(), groupe);
    // Asked once; the next text appends its own group; nothing is opened; the signatures stay.
    EXPECT_TRUE(RechercheRecettesSimilaires(QStringLiteral("Laver la salade."), QStringLiteral("Salade 2")));
    EXPECT_TRUE(RechercheRecettesSimilaires(QStringLiteral("Rien de commun"), QStringLiteral("Autre")));
    EXPECT_EQ(repondeur.vues.size(), 2u);
    EXPECT_TRUE(rapport().startsWith(groupe));
    EXPECT_TRUE(rapport().endsWith("Salade 2\r\nLaver la salade.\r\n\r\n(100 %) Salade\r\nLaver la salade.\r\n\r\n"));
    EXPECT_TRUE(shell.appels.empty());
    EXPECT_TRUE(AttendFichierSignatures());
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    TermineRechercheSimilaires();
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
}

TEST_F(Similaires, StopRequestsEndTheRun)
{
    for (int i = 0; i < 30; ++i)
        ajoute(entree(QStringLiteral("Même %1").arg(i)), QStringLiteral("Toujours le même texte."));
    ConstruitIndexTitre(false);

    // Stopped during the identification: false, no signatures left behind.
    int appels = 0;
    SuiviTraitementsLongs.arret = [&] { return ++appels > 5; };
    EXPECT_FALSE(IdentifieRecettes());
    EXPECT_TRUE(DernierBilanSimilaires().arrete);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));

    // Stopped during the comparison: what was found is reported, no "nothing found" message. The first
    // head lists the 29 copies; the second, one of them, heads no group of its own.
    appels = -1000;
    ASSERT_TRUE(IdentifieRecettes());
    appels = 0;
    SuiviTraitementsLongs.arret = [&] { return ++appels > 3; };
    seuils(QStringLiteral("90"), QStringLiteral("20"));
    ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
    EXPECT_TRUE(DernierBilanSimilaires().arrete);
    EXPECT_EQ(DernierBilanSimilaires().lignesParcourues, 2);
    EXPECT_EQ(DernierBilanSimilaires().recettesRapportees, 30);
    EXPECT_EQ(rapport().count("---------------------"), 1);
    EXPECT_EQ(shell.appels.size(), 1u);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    EXPECT_FALSE(repondeur.textes().contains(QStringLiteral("Aucune recette similaire !")));
}

// The search (bounds and early stops included) against every pair scored with the word lists, on a random store from a small
// vocabulary, for several thresholds (0 % included, where every pair within reach is listed).
TEST_F(Similaires, SameReportAsScoringEveryPair)
{
    const QStringList vocabulaire = QStringLiteral("sel poivre beurre oeufs farine lait sucre crème four cuire "
                                                   "battre mélanger le la les de du et 200 g")
                                        .split(u' ');
    QRandomGenerator alea(42);
    std::vector<QString> textes, titres;
    for (int i = 0; i < 120; ++i) {
        QString t;
        if (i >= 10 && alea.bounded(4) == 0) {
            // A near copy of an earlier text: a word changed or added.
            t = textes[size_t(alea.bounded(i))];
            t += QLatin1Char(' ') + vocabulaire[alea.bounded(int(vocabulaire.size()))];
        } else {
            const int n = 3 + alea.bounded(25);
            for (int k = 0; k < n; ++k)
                t += vocabulaire[alea.bounded(int(vocabulaire.size()))] + (alea.bounded(6) == 0 ? "#" : " ");
        }
        textes.push_back(t);
        titres.push_back(QStringLiteral("R%1").arg(i + 1));
        ajoute(entree(titres.back()), t);
    }
    ConstruitIndexTitre(false);

    std::vector<ProfilListes> profils;
    for (const QString &t : textes)
        profils.push_back(listes(t));
    std::vector<int> ordre(textes.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    std::sort(ordre.begin(), ordre.end(), [&](int a, int b) {
        return profils[size_t(a)].total != profils[size_t(b)].total ? profils[size_t(a)].total < profils[size_t(b)].total : a < b;
    });

    const std::pair<int, int> seuilsCas[] = {{90, 20}, {70, 3}, {100, 0}, {0, 1}, {50, 9999}};
    for (const auto &[taux, ecart] : seuilsCas) {
        QString attendu;
        std::vector<bool> copieListee(ordre.size(), false);
        for (size_t p = 0; p < ordre.size(); ++p) {
            const ProfilListes &h = profils[size_t(ordre[p])];
            QString groupe;
            for (size_t q = p + 1; q < ordre.size() && !copieListee[p]; ++q) {
                const ProfilListes &o = profils[size_t(ordre[q])];
                if (std::abs(o.total - h.total) > ecart)
                    break;
                const int s = CompareProfils(h.mots, h.nombres, h.total, o.mots, o.nombres);
                if (s >= taux && memesMots(h, o))
                    copieListee[q] = true;
                if (s >= taux)
                    groupe += QStringLiteral("(%1 %) ").arg(s) + titres[size_t(ordre[q])] + "\r\n" + textes[size_t(ordre[q])] + "\r\n\r\n";
            }
            if (!groupe.isEmpty())
                attendu += "---------------------\r\n" + titres[size_t(ordre[p])] + "\r\n" + textes[size_t(ordre[p])]
                           + "\r\n\r\n" + groupe;
        }
        ASSERT_TRUE(IdentifieRecettes());
        seuils(QString::number(taux), QString::number(ecart));
        ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
        EXPECT_EQ(QString::fromLatin1(rapport()), attendu) << taux << " " << ecart;
        EXPECT_FALSE(attendu.isEmpty());
    }
}

// Long texts: words past the bucket bound's reach (over 254 of one word) and a text of 100,000 words.
TEST_F(Similaires, LongTextsAreCompared)
{
    const QString long1 = QStringLiteral("sel poivre ").repeated(50000).trimmed();
    ajoute(entree(QStringLiteral("Longue")), long1);
    ajoute(entree(QStringLiteral("Longue bis")), long1 + QStringLiteral(" beurre"));
    ajoute(entree(QStringLiteral("Sel")), QStringLiteral("sel ").repeated(300).trimmed());
    ajoute(entree(QStringLiteral("Sel bis")), QStringLiteral("sel ").repeated(300) + QStringLiteral("fin"));
    ConstruitIndexTitre(false);
    ASSERT_TRUE(IdentifieRecettes());
    seuils(QStringLiteral("90"), QStringLiteral("20"));
    ASSERT_TRUE(RechercheRecettesSimilaires(QString(), QString()));
    const QByteArray r = rapport();
    EXPECT_TRUE(r.contains("\r\n(100 %) Sel bis\r\n"));
    EXPECT_TRUE(r.contains("\r\n(100 %) Longue bis\r\n"));
    EXPECT_EQ(DernierBilanSimilaires().recettesRapportees, 4);
}

namespace {
// The signature file that the texts of the store give, each text's signature computed on its own from
// its decoded text, the lines by (total, number).
QByteArray signaturesUneAUne()
{
    std::vector<std::pair<std::pair<qint64, int>, QByteArray>> lignes;
    for (int n = 1; n <= NbRecettes; ++n) {
        EntreeRecette e;
        QString t;
        bool perso = false;
        EXPECT_TRUE(LitRecette(n, e, t, perso));
        ProfilCompact p;
        ProfilCompactTexte(t, p);
        // Most frequent words first, equal counts by CRC.
        std::sort(p.mots.begin(), p.mots.end(), [](const MotSignature &a, const MotSignature &b) {
            return a.nombre != b.nombre ? a.nombre > b.nombre : a.crc < b.crc;
        });
        lignes.push_back({{p.total, n}, CalculeSignatureRecette(n, p).toLatin1() + "\r\n"});
    }
    std::sort(lignes.begin(), lignes.end());
    QByteArray attendu;
    for (const auto &l : lignes)
        attendu += l.second;
    return attendu;
}
} // namespace

// The file of the identification against the signature of each text computed one by one: the shipped
// texts twelve times over (several tranches of recipes and runs of lines), personal and empty texts.
TEST_F(Similaires, IdentificationFileHoldsTheSignatureOfEveryText)
{
    const std::vector<QByteArray> textes = textesLivres();
    std::vector<RecetteAAjouter> recettes;
    for (size_t copie = 0; copie < 12; ++copie)
        for (size_t k = 0; k < textes.size(); ++k)
            recettes.push_back({entree(QStringLiteral("R%1").arg(recettes.size() + 1)), Codec1252::decode(textes[k]),
                                (k + copie) % 5 == 0});
    recettes[3].texteStocke.clear();
    recettes[4].texteStocke = QStringLiteral("123 -4");
    recettes[5].texteStocke = QStringLiteral("sel ").repeated(300) + QStringLiteral("poivre ").repeated(70000);
    ASSERT_TRUE(AjouteRecettesMagasin(recettes));
    ASSERT_GT(NbRecettes, 2000);

    // Stopped while the threads run: false, neither the file nor its work file left.
    int appels = 0;
    SuiviTraitementsLongs.arret = [&] { return ++appels > 20; };
    EXPECT_FALSE(IdentifieRecettes());
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent + QStringLiteral(".tmp")));
    SuiviTraitementsLongs.arret = nullptr;

    const QByteArray attendu = signaturesUneAUne();
    ASSERT_TRUE(IdentifieRecettes());
    ASSERT_TRUE(AttendFichierSignatures());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesIdent), attendu);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent + QStringLiteral(".tmp")));
    EXPECT_EQ(jauges.back(), 50);

    // The run ended while the file is still being written: neither the file nor its work file stays.
    ASSERT_TRUE(IdentifieRecettes());
    TermineRechercheSimilaires();
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent + QStringLiteral(".tmp")));
    EXPECT_FALSE(AttendFichierSignatures());
}

// Records of the content index that do not follow the file: texts read backwards, one far ahead, runs in
// order again, and one past the file (read the usual way, which reports it).
TEST_F(Similaires, IdentificationOfTextsOutOfFileOrder)
{
    std::vector<RecetteAAjouter> recettes;
    for (int k = 0; k < 1600; ++k)
        recettes.push_back({entree(QStringLiteral("R%1").arg(k + 1)),
                            QStringLiteral("Texte %1 : sel%2 poivre%3 sel%2.").arg(k).arg(k % 7).arg(k % 13), false});
    ASSERT_TRUE(AjouteRecettesMagasin(recettes));
    std::vector<EnregIndexTexte> enregs = EnregistrementsIndexTexte();
    ASSERT_EQ(enregs.size(), 1601u); // the end record included
    std::reverse(enregs.begin() + 100, enregs.begin() + 700);
    std::swap(enregs[800], enregs[1500]);
    std::swap(enregs[20], enregs[1590]);
    QByteArray index;
    for (const EnregIndexTexte &e : enregs) {
        index.append(reinterpret_cast<const char *>(&e.Position), 8);
        index.append(reinterpret_cast<const char *>(&e.Taille), 8);
    }
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminIndexTxtRecette, index));
    OublieCachesMagasin();
    ASSERT_EQ(LitEnregIndexTexte(1591).Position, enregs[1590].Position);
    const QByteArray attendu = signaturesUneAUne();
    ASSERT_TRUE(IdentifieRecettes());
    ASSERT_TRUE(AttendFichierSignatures());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesIdent), attendu);

    // A record past the end of the text file: the usual reading's message, and the program ends.
    TermineRechercheSimilaires();
    enregs[900].Position = double(QFileInfo(CheminsFichiers.CheminRecettes2).size());
    index.clear();
    for (const EnregIndexTexte &e : enregs) {
        index.append(reinterpret_cast<const char *>(&e.Position), 8);
        index.append(reinterpret_cast<const char *>(&e.Taille), 8);
    }
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminIndexTxtRecette, index));
    OublieCachesMagasin();
    EXPECT_THROW(IdentifieRecettes(), FinProgrammeDemandee);
    EXPECT_EQ(repondeur.textes().last(),
              QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                             "sauvegarde."));
}

// A text whose frame no longer reads as its record says, deep in the store: the reading message, and the
// program ends, as for any recipe read.
TEST_F(Similaires, DamagedTextEndsTheIdentificationAsAnyRead)
{
    std::vector<RecetteAAjouter> recettes;
    for (int k = 0; k < 1500; ++k)
        recettes.push_back({entree(QStringLiteral("R%1").arg(k + 1)), QStringLiteral("Texte numéro %1.").arg(k), false});
    ASSERT_TRUE(AjouteRecettesMagasin(recettes));
    QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    const qint64 p = qint64(LitEnregIndexTexte(1200).Position) - 1;
    ASSERT_EQ(textes[p], '(');
    textes[p] = 'X';
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminRecettes2, textes));
    EXPECT_THROW(IdentifieRecettes(), FinProgrammeDemandee);
    EXPECT_EQ(repondeur.textes().last(),
              QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                             "sauvegarde."));
}

// Signatures not in memory (another run identified the store): they are read back from the file, whose
// fields may be wider than the usual widths.
TEST_F(Similaires, SignaturesReadBackFromTheFile)
{
    ajoute(entree(QStringLiteral("Omelette")), QStringLiteral("Battre les oeufs.#Cuire."));
    ConstruitIndexTitre(false);
    ASSERT_TRUE(IdentifieRecettes());
    ASSERT_TRUE(AttendFichierSignatures());
    const QByteArray fichier = readBytes(CheminsFichiers.CheminRecettesIdent);
    TermineRechercheSimilaires();
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminRecettesIdent,
                                        QByteArray("00000004/0000001") + fichier.mid(10)));
    TauxSimilariteMini = 90;
    EcartMotsMaxi = 20;
    EXPECT_TRUE(RechercheRecettesSimilaires(QStringLiteral("Battre les oeufs.\r\nCuire."), QStringLiteral("Omelette 2")));
    EXPECT_TRUE(rapport().contains("\r\n(100 %) Omelette\r\nBattre les oeufs.#Cuire.\r\n"));
    EXPECT_TRUE(repondeur.vues.empty());
}
