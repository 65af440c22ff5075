#include "environnement_recettes.h"
#include "recipes/RechercheParMots.h"
#include "recipes/Commentaires.h"
#include "platform/Codec1252.h"
#include "shared/ClsCRC32.h"
#include <QFile>
#include <climits>

namespace {
struct CasEquivalence {
    const char *source;
    const char *cherche;
    bool modeChaine;
    bool trouve;
};

int equivalence(const QString &source, const QString &cherche, bool modeChaine)
{
    return ChercheEquivalence(source, DecoupeTermesRecherche(cherche, modeChaine), modeChaine);
}
}

TEST(RechercheMots, EquivalenceEnTable)
{
    const CasEquivalence cas[] = {
        // Order and case do not matter in whole-word mode; accents do.
        {"Gâteau (chocolat)", "chocolat gâteau", false, true},
        {"gâteau au CHOCOLAT", "GÂTEAU chocolat", false, true},
        {"Gâteau au chocolat", "gateau", false, false},
        {"Œufs brouillés", "œufs", false, true},
        {"Crème brûlée", "CRÈME BRÛLÉE", false, true},
        {"chocolatine", "chocolat", false, false},
        {"Gâteau chocolat", "gâteau poire", false, false},
        // String mode: in order, across blanks and punctuation, inside words.
        {"Poulet basquaise", "poulet basq", true, true},
        {"Poulet basquaise", "poulet basq", false, false},
        {"Gâteau au chocolat", "eau au ch", true, true},
        {"Gâteau au chocolat", "chocolat au", true, false},
        {"Tarte (pommes), crème", "(pommes), c", true, true},
        // Only the ten characters and "#" separate words.
        {"chocolat?", "chocolat", false, false},
        {"chocolat/vanille", "chocolat", false, false},
        {"\"chocolat\"", "chocolat", false, false},
        {"chocolat\tnoir", "chocolat", false, false},
        // A stored line break separates words: a word at the start or the end of a line is found.
        {"Ingrédients#chocolat noir#sucre", "chocolat sucre ingrédients", false, true},
        {"chocolat#", "chocolat", false, true},
        {"#chocolat", "chocolat", false, true},
        // "#" and the ten characters in the typed text separate its words too.
        {"chocolat et noir", "chocolat#noir", false, true},
        {"chocolat et noir", "(chocolat), noir!", false, true},
        // A typed character the store cannot hold is never found.
        {"Gâteau ☃", "☃", true, false},
        {"Gâteau", "gâteau ☃", false, false},
    };
    for (const CasEquivalence &c : cas)
        EXPECT_EQ(equivalence(QString::fromUtf8(c.source), QString::fromUtf8(c.cherche), c.modeChaine) > 0, c.trouve)
            << c.source << " / " << c.cherche << " / " << c.modeChaine;

    for (char s : {',', '.', ';', '(', ')', ':', '[', ']', '!', '\'', '#', ' '}) {
        const QString source = QStringLiteral("gâteau") + QLatin1Char(s) + QStringLiteral("Chocolat") + QLatin1Char(s)
                               + QStringLiteral("noir");
        EXPECT_GT(equivalence(source, QStringLiteral("chocolat"), false), 0) << s;
        EXPECT_GT(equivalence(source, QStringLiteral("noir gâteau"), false), 0) << s;
    }
    // String mode gives the position of the string.
    EXPECT_EQ(equivalence(QStringLiteral("Poulet basquaise"), QStringLiteral("basq"), true), 8);

    // Long texts: every offset, near both ends (the vector search and its tail), in both cases.
    const QString fond = QStringLiteral("la farine, le beurre et le sucre sont mélangés; ");
    for (int k = 0; k < 40; ++k) {
        const QString avant = QString(fond).repeated(3).left(k);
        const QString source = avant + QStringLiteral(" ChocoLAT ") + fond.left(k % 7);
        EXPECT_GT(equivalence(source, QStringLiteral("chocolat"), false), 0) << k;
        EXPECT_EQ(equivalence(source, QStringLiteral("choco"), true), k + 2) << k;
        EXPECT_EQ(equivalence(source, QStringLiteral("chocolats"), false), 0) << k;
    }
}

TEST(RechercheMots, TermesSansMot)
{
    EXPECT_TRUE(TermesSansMot(QStringLiteral(" , ; # ( ) "), false));
    EXPECT_TRUE(TermesSansMot(QStringLiteral("   "), true));
    EXPECT_FALSE(TermesSansMot(QStringLiteral(" , ; "), true));
    EXPECT_FALSE(TermesSansMot(QString(), false));
    EXPECT_FALSE(TermesSansMot(QStringLiteral(" poulet, "), false));
    EXPECT_EQ(DecoupeTermesRecherche(QStringLiteral(" poulet,  basquaise "), false),
              (QStringList{QString(), QStringLiteral("POULET"), QStringLiteral("BASQUAISE"), QString()}));
    EXPECT_EQ(DecoupeTermesRecherche(QStringLiteral(" poulet, b"), true),
              (QStringList{QString(), QStringLiteral(" POULET, B"), QString()}));
}

TEST(RechercheMots, ClassesIngredients)
{
    int b = -1, h = -1;
    BornesClasseIngredients(3, b, h);
    EXPECT_EQ(std::pair(b, h), std::pair(10, 13));
    BornesClasseIngredients(4, b, h);
    EXPECT_EQ(std::pair(b, h), std::pair(14, 100));
    BornesClasseIngredients(-1, b, h);
    EXPECT_EQ(std::pair(b, h), std::pair(0, 0));
}

namespace {
class ScanMots : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        TableTypesPlats = {};
        for (int i = 1; i <= 3; ++i)
            TableTypesPlats.Lignes[size_t(i)] = {QStringLiteral("Type ") + QString::number(i),
                                                 QStringLiteral("T-") + QString::number(i)};
        TableTypesPlats.Nb = 3;
        auto e = [](const char *titre, const char *type, const char *nb, const char *c1 = "", const char *c2 = "") {
            return EntreeRecette{QString::fromUtf8(titre), QString(), QString::fromUtf8(c1), QString::fromUtf8(c2),
                                 QString::fromLatin1(nb), QString::fromLatin1(type)};
        };
        ajoute(e("Gâteau (chocolat)", "3", "10", "Dessert", "Hiver"), QStringLiteral("Faire fondre le chocolat#Ajouter les oeufs"));
        ajoute(e("Poulet basquaise", "2", "13", "Plat", ""), QStringLiteral("Couper le Poulet#Poivrons"));
        ajoute(e("Mousse", "3", "9", "Dessert chocolat", ""), QStringLiteral("chocolat noir"));
        ajoute(e("Poulet rôti", "9", "4"), QStringLiteral("poulet"));
        ajoute(e("Salade", "", "14"), QStringLiteral("salade de poulet"), true);
        ajoute(e("Poulet basquaise", "2", "3"), QStringLiteral("autre poulet"));
    }

    static CriteresRechercheMots criteres(const char *texte, bool modeChaine = false)
    {
        CriteresRechercheMots c;
        c.texteCherche = QString::fromUtf8(texte);
        c.modeChaine = modeChaine;
        c.limite = 100;
        return c;
    }

    static std::vector<int> numeros(const CriteresRechercheMots &c, ResultatRechercheMots *sortie = nullptr)
    {
        ResultatRechercheMots r;
        EXPECT_TRUE(ParcourtRechercheMots(c, {}, r));
        std::vector<int> v;
        for (const TrouvailleMots &t : r.trouvailles)
            v.push_back(t.numero);
        if (sortie)
            *sortie = r;
        return v;
    }
};
}

TEST_F(ScanMots, ZonesEtOuEtTypesSansLigne)
{
    CriteresRechercheMots c = criteres("poulet");
    EXPECT_EQ(numeros(c), (std::vector<int>{2, 6}));
    c.texte = true;
    // "Ou": the text alone suffices (recipe 5, an empty dish type read as 2); recipe 4's dish type 9 has no
    // row of the table: never a hit.
    EXPECT_EQ(numeros(c), (std::vector<int>{2, 5, 6}));
    c.condition_Et = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{2, 6}));
    // Categories: every word within one category.
    c = criteres("dessert chocolat");
    c.titre = false;
    c.categories = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{3}));
    c = criteres("dessert hiver");
    c.titre = false;
    c.categories = true;
    EXPECT_TRUE(numeros(c).empty());
    // "Et" with the title rejected: the other zones are not searched.
    c = criteres("chocolat");
    c.texte = true;
    c.condition_Et = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{1}));
}

TEST_F(ScanMots, FiltresListeEtLimite)
{
    // An empty text lists every recipe the filters let through.
    CriteresRechercheMots c = criteres("");
    EXPECT_EQ(numeros(c), (std::vector<int>{1, 2, 3, 5, 6}));
    c.filtreIngredients = true;
    BornesClasseIngredients(3, c.borneBasse, c.borneHaute);
    EXPECT_EQ(numeros(c), (std::vector<int>{1, 2}));
    BornesClasseIngredients(4, c.borneBasse, c.borneHaute);
    EXPECT_EQ(numeros(c), (std::vector<int>{5}));
    c = criteres("");
    c.texte = true;
    c.personnelles = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{5}));

    // Comments, keyed by the text's checksum.
    ASSERT_TRUE(EnregistreCommentaire(clsCRC32::CRCdeChaine(QStringLiteral("chocolat noir")), QStringLiteral("Bon"), false));
    c = criteres("");
    c.texte = true;
    c.commentees = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{3}));

    // Photos: the folder listed once, names matched whatever their case.
    QDir(dossier.path()).mkpath(QStringLiteral("Photos"));
    testsupport::writeBytes(dossier.path() + QStringLiteral("/Photos/MOUSSE.JPG"), "x");
    testsupport::writeBytes(dossier.path() + QStringLiteral("/Photos/Poulet_basquaise.CRY"), "x");
    c = criteres("");
    c.avecPhoto = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{2, 3, 6}));

    // Listed mode: exactly the listed recipes, in their order; the progress counts 1, 2, 3.
    c = criteres("poulet");
    c.texte = true;
    c.modeListe = true;
    c.listees = {6, 5, 1, 4};
    std::vector<int> ordinaux;
    ResultatRechercheMots r;
    ASSERT_TRUE(ParcourtRechercheMots(c, [&](int k, int, int) { ordinaux.push_back(k); return true; }, r));
    EXPECT_EQ(ordinaux, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(r.trouvailles.size(), 2u);
    EXPECT_EQ(r.trouvailles[0].numero, 6);
    EXPECT_EQ(r.trouvailles[1].numero, 5);

    // The limit ends the scan at once; a stop request before the first recipe finds nothing.
    c = criteres("");
    c.limite = 2;
    EXPECT_EQ(numeros(c, &r), (std::vector<int>{1, 2}));
    EXPECT_TRUE(r.limiteAtteinte);
    c.limite = 0;
    EXPECT_TRUE(numeros(c).empty());
    c.limite = 100;
    ASSERT_TRUE(ParcourtRechercheMots(c, [](int, int, int) { return false; }, r));
    EXPECT_TRUE(r.arrete);
    EXPECT_TRUE(r.trouvailles.empty());
}

// The sequential read of the texts takes every frame the store reads: brackets, a leading zero, and the
// personal mark inside the body.
TEST_F(ScanMots, TextesLusSousChaqueCadreDuMagasin)
{
    testsupport::writeBytes(CheminsFichiers.CheminRecettes,
                            QByteArray("A\r\n\r\n\r\n\r\n0\r\n2\r\n").repeated(4));
    testsupport::writeBytes(CheminsFichiers.CheminRecettes2, "[6]poulet(06)poulet(13)[Perso]poulet(5)autre");
    recharge();
    ASSERT_EQ(NbRecettes, 4);
    CriteresRechercheMots c = criteres("poulet");
    c.texte = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{1, 2, 3}));
    c.personnelles = true;
    EXPECT_EQ(numeros(c), (std::vector<int>{3}));
}

TEST_F(ScanMots, RemplacementCollecteSeulementLesTrouvailles)
{
    CriteresRechercheMots c = criteres("Poulet", true);
    c.texte = true;
    c.condition_Et = true;
    c.remplacer = true;
    c.remplacement = QStringLiteral("Dinde");
    ResultatRechercheMots r;
    // Recipe 6's text "autre poulet" matches (the search ignores case) but is not changed: the
    // replacement is case-sensitive. Recipe 4 (dish type 9) is no hit, so it is not changed either.
    EXPECT_EQ(numeros(c, &r), (std::vector<int>{2, 6}));
    ASSERT_EQ(r.changements.size(), 2u);
    EXPECT_EQ(r.changements[0].entree.Titre, QStringLiteral("Dinde basquaise"));
    EXPECT_EQ(r.changements[0].texteStocke, QStringLiteral("Couper le Dinde#Poivrons"));
    EXPECT_TRUE(r.changements[0].texteChange);
    EXPECT_EQ(r.changements[1].texteStocke, QStringLiteral("autre poulet"));
    EXPECT_FALSE(r.changements[1].texteChange);
    EXPECT_EQ(r.nbRemplacements, 3);
    EXPECT_EQ(r.trouvailles[0].entree.Titre, QStringLiteral("Dinde basquaise"));

    // With "Et", a title that matches and a text that does not: the title is replaced and counted, the
    // recipe is not listed; its text, which does not match, is carried over unchanged.
    c = criteres("Gâteau", true);
    c.texte = true;
    c.condition_Et = true;
    c.remplacer = true;
    c.remplacement = QStringLiteral("Cake");
    EXPECT_TRUE(numeros(c, &r).empty());
    ASSERT_EQ(r.changements.size(), 1u);
    EXPECT_EQ(r.changements[0].numero, 1);
    EXPECT_EQ(r.changements[0].entree.Titre, QStringLiteral("Cake (chocolat)"));
    EXPECT_EQ(r.changements[0].texteStocke, QStringLiteral("Faire fondre le chocolat#Ajouter les oeufs"));
    EXPECT_FALSE(r.changements[0].texteChange);
    EXPECT_EQ(r.nbRemplacements, 1);
    // Title and text match, the categories do not: both replaced and counted, the recipe not listed.
    c = criteres("chocolat", true);
    c.texte = true;
    c.categories = true;
    c.condition_Et = true;
    c.remplacer = true;
    c.remplacement = QStringLiteral("cacao");
    EXPECT_TRUE(numeros(c, &r).empty());
    ASSERT_EQ(r.changements.size(), 1u);
    EXPECT_EQ(r.changements[0].entree.Titre, QStringLiteral("Gâteau (cacao)"));
    EXPECT_EQ(r.changements[0].texteStocke, QStringLiteral("Faire fondre le cacao#Ajouter les oeufs"));
    EXPECT_EQ(r.changements[0].entree.Categorie1, QStringLiteral("Dessert"));
    EXPECT_EQ(r.nbRemplacements, 2);
    c = criteres("Gâteau", true);
    c.texte = true;
    c.condition_Et = true;
    c.remplacer = true;
    c.remplacement = QStringLiteral("Cake");
    // Title only: the text is carried over unchanged, read by number.
    c.texte = false;
    EXPECT_EQ(numeros(c, &r), (std::vector<int>{1}));
    ASSERT_EQ(r.changements.size(), 1u);
    EXPECT_EQ(r.changements[0].texteStocke, QStringLiteral("Faire fondre le chocolat#Ajouter les oeufs"));
    EXPECT_EQ(r.changements[0].avant.Titre, QStringLiteral("Gâteau (chocolat)"));
}

TEST_F(ScanMots, RemplacementQuiDepasseraitLaTailleMaximale)
{
    // 31,990 characters shown (each "#" shows as two): "x" grown to "xxxxxx" ten times passes 32,000.
    QString texte = QString(31960, QLatin1Char('a')) + QStringLiteral("#x#x#x#x#x#x#x#x#x#x");
    ajoute(EntreeRecette{QStringLiteral("Long"), QString(), QString(), QString(), QStringLiteral("1"), QStringLiteral("1")}, texte);
    ajoute(EntreeRecette{QStringLiteral("Court"), QString(), QString(), QString(), QStringLiteral("1"), QStringLiteral("1")},
           QStringLiteral("x"));
    CriteresRechercheMots c = criteres("x", true);
    c.titre = false;
    c.texte = true;
    c.remplacer = true;
    c.remplacement = QStringLiteral("xxxxxx");
    ResultatRechercheMots r;
    EXPECT_EQ(numeros(c, &r), (std::vector<int>{7, 8}));
    EXPECT_EQ(r.nbTextesTropLongs, 1);
    EXPECT_EQ(r.nbRemplacements, 1);
    ASSERT_EQ(r.changements.size(), 1u);
    EXPECT_EQ(r.changements[0].numero, 8);
    BilanRemplacement bilan;
    const QString message = TexteBilanRemplacement(c, r, bilan);
    EXPECT_TRUE(message.startsWith(QStringLiteral("1 remplacement effectué.\r1 texte n'a pas été modifié")));
    EXPECT_TRUE(message.contains(QStringLiteral("32000 caractères")));
}

// A store of several tranches of recipes is scanned on threads: the hits come in the same order, the same
// changes are collected, the progress is asked at the same recipes, and the limit or a stop request ends
// the scan at the same recipe as the scan of one recipe after another (the one left when the entries'
// starts are not known).
TEST_F(ScanMots, TranchesCommeUneRecetteApresLAutre)
{
    const int nombre = 5000;
    QByteArray entrees, textes;
    const char *mots[] = {"poulet", "chocolat", "poulet chocolat", "salade", "Poulet rôti"};
    for (int k = 1; k <= nombre; ++k) {
        const QByteArray titre = Codec1252::encode(QString::fromUtf8(mots[k % 5])) + ' ' + QByteArray::number(k);
        const QByteArray type = k % 11 == 0 ? "9" : k % 7 == 0 ? "" : QByteArray::number(1 + k % 3);
        entrees += titre + "\r\n\r\nCat " + QByteArray::number(k % 4) + "\r\n\r\n" + QByteArray::number(k % 20)
                   + "\r\n" + type + "\r\n";
        QByteArray corps = "Texte " + QByteArray::number(k) + "#" + Codec1252::encode(QString::fromUtf8(mots[k % 3]));
        if (k % 13 == 0)
            corps = "[Perso]" + corps;
        const QByteArray longueur = QByteArray::number(corps.size());
        textes += (k % 17 == 0 ? "[" + longueur + "]" : k % 19 == 0 ? "(0" + longueur + ")" : "(" + longueur + ")") + corps;
    }
    testsupport::writeBytes(CheminsFichiers.CheminRecettes, entrees);
    testsupport::writeBytes(CheminsFichiers.CheminRecettes2, textes);
    ASSERT_TRUE(EnregistreCommentaire(clsCRC32::CRCdeChaine(QStringLiteral("Texte 2602#chocolat")), QStringLiteral("Bon"), false));

    struct Vu {
        std::vector<std::pair<int, QString>> trouvailles;
        std::vector<std::pair<int, QString>> changements;
        std::vector<int> progres;
        int remplacements = 0;
        bool limite = false, arrete = false;
        bool operator==(const Vu &) const = default;
    };
    const auto parcourt = [](const CriteresRechercheMots &c, int arret) {
        Vu v;
        ResultatRechercheMots r;
        EXPECT_TRUE(ParcourtRechercheMots(c, [&](int k, int, int) { v.progres.push_back(k); return k < arret; }, r));
        for (const TrouvailleMots &t : r.trouvailles)
            v.trouvailles.push_back({t.numero, t.entree.Titre + QLatin1Char('|') + t.entree.TypePlat});
        for (const ChangementMots &ch : r.changements)
            v.changements.push_back({ch.numero, ch.entree.Titre + QLatin1Char('|') + ch.texteStocke});
        v.remplacements = r.nbRemplacements;
        v.limite = r.limiteAtteinte;
        v.arrete = r.arrete;
        return v;
    };
    struct Cas {
        const char *nom;
        CriteresRechercheMots c;
        int arret;
    };
    std::vector<Cas> cas;
    CriteresRechercheMots c = criteres("poulet");
    c.limite = 100000;
    c.texte = true;
    cas.push_back({"titre ou texte", c, INT_MAX});
    c.condition_Et = true;
    c.texteCherche = QStringLiteral("poulet chocolat");
    cas.push_back({"titre et texte", c, INT_MAX});
    c = criteres("chocolat");
    c.texte = true;
    c.personnelles = true;
    c.filtreIngredients = true;
    c.borneBasse = 3;
    c.borneHaute = 12;
    c.limite = 100000;
    cas.push_back({"personnelles, ingrédients", c, INT_MAX});
    c = criteres("");
    c.texte = true;
    c.commentees = true;
    c.limite = 100000;
    cas.push_back({"commentées", c, INT_MAX});
    c = criteres("poulet");
    c.texte = true;
    c.limite = 2500;
    cas.push_back({"limite au milieu d'une tranche", c, INT_MAX});
    c.limite = 100000;
    cas.push_back({"arrêt demandé", c, 4353});
    c = criteres("Poulet", true);
    c.texte = true;
    c.categories = true;
    c.remplacer = true;
    c.remplacement = QStringLiteral("Dinde");
    c.limite = 3000;
    cas.push_back({"remplacement", c, INT_MAX});

    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        recharge();
        std::vector<qint64> debuts;
        ASSERT_TRUE(DebutsEntreesConnus(debuts));
        const Vu enTranches = parcourt(k.c, k.arret);
        // The entries' starts forgotten: one recipe after another.
        OublieCachesMagasin();
        ASSERT_FALSE(DebutsEntreesConnus(debuts));
        const Vu seule = parcourt(k.c, k.arret);
        EXPECT_GT(seule.trouvailles.size() + seule.changements.size(), 0u);
        EXPECT_TRUE(enTranches == seule) << enTranches.trouvailles.size() << " / " << seule.trouvailles.size();
    }
}
