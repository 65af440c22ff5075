// The export of personal recipes against the store read recipe by recipe: the file holds, byte for
// byte, what reading each recipe by number, decoding it and encoding the six lines again gives, whatever
// the bytes, the frames and the line ends of the store; an unreadable text ends the program.
#include "environnement_recettes.h"
#include "platform/Codec1252.h"
#include "recipes/ExportRecettes.h"
#include <QFile>
#include <QHash>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
QVector<TypePlatImport> typesEssai()
{
    return {{QStringLiteral("Entrée"), QStringLiteral("T-1")},
            {QStringLiteral("Plat"), QStringLiteral("T-2")},
            {QStringLiteral("Dessert"), QStringLiteral("T-3")}};
}

QByteArray cadre(const QByteArray &corps, bool crochets = false)
{
    const QByteArray n = QByteArray::number(corps.size());
    return crochets ? "[" + n + "]" + corps : "(" + n + ")" + corps;
}

// The export as one recipe after the other gives it: each recipe read by number, its six lines built as
// text and encoded; a recipe the import could not read back (an empty title or text, a text that is the
// delimiter, once trailing blanks are gone) left out.
QByteArray exportParRecette(const ReglagesImport &m, const QVector<TypePlatImport> &types)
{
    QHash<QString, QString> noms;
    for (const TypePlatImport &t : types)
        noms.insert(t.cle, t.nom);
    const QString fin = QStringLiteral("\r\n");
    QByteArray attendu;
    for (int n = 1; n <= NbRecettes; ++n) {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        EXPECT_TRUE(LitRecette(n, e, texte, perso)) << n;
        const auto sansBlancsFin = [](QString t) {
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            return t;
        };
        if (perso && !sansBlancsFin(e.Titre).isEmpty() && !sansBlancsFin(texte).isEmpty() && sansBlancsFin(texte) != m.delimiteur)
            attendu += Codec1252::encode(m.marqueType + noms.value(QStringLiteral("T-") + e.TypePlat, QStringLiteral("Autre"))
                                         + fin + m.marqueCategorie1 + e.Categorie1 + fin + m.marqueCategorie2 + e.Categorie2
                                         + fin + e.Titre + fin + texte + fin + m.delimiteur + fin);
    }
    return attendu;
}
} // namespace

class Export : public DossierRecettes {
protected:
    // Six recipes written as raw files: every kind of line end in the entries, an empty sixth line, a type
    // without a row, bytes the code page leaves unassigned, both frames, marks that are not the personal
    // mark, an empty personal text, a text holding a line break, a last entry without its line end.
    void SetUp() override
    {
        DossierRecettes::SetUp();
        const QByteArray entrees = QByteArray("Base\r\n\r\nA\r\nB\r\n0\r\n1\r\n")
                                   + "Cr\xE8me \x80\x81\x8D\x8F\x90\x9D\xFF\n/(Lait)/\n\xC9t\xE9\n\n0\n\n"
                                   + "Minuscule\r\n\r\nC\r\nD\r\n0\r\n2\r\n"
                                   + "Deux paragraphes\r\r\x01 cat\r\x7F\r3\r12\r"
                                   + "Vide\r\n\r\n\r\n\r\n0\r\n3\r\n"
                                   + "Milieu\r\n\r\nE\r\nF\r\n0\r\n1";
        const QByteArray textes = cadre("Texte") + cadre("[Perso]Ligne#\r\nbrute \x01\x7F\x81\xFF")
                                  + cadre("[perso]minuscule", true) + cadre("[Perso]Un.## Deux.", true)
                                  + cadre("[Perso]") + cadre("x[Perso]y");
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, entrees));
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, textes));
        recharge();
        ASSERT_EQ(NbRecettes, 6);
        fichier = dossier.filePath(QStringLiteral("export.txt"));
    }

    QString fichier;
};

TEST_F(Export, OctetPourOctetCommeLaLectureRecetteParRecette)
{
    ReglagesImport changes;
    changes.marqueType = QStringLiteral("€x");
    changes.marqueCategorie1 = QStringLiteral("ő1"); // not in the code page: written as "?"
    changes.delimiteur = QStringLiteral("--");
    for (const ReglagesImport &m : {ReglagesImport(), changes}) {
        SCOPED_TRACE(m.marqueType.toStdString());
        std::vector<int> vus;
        QStringList nonEcrites;
        ASSERT_EQ(ExporteRecettesPersonnelles(fichier, m, typesEssai(), [&](int i) { vus.push_back(i); }, &nonEcrites), 2);
        EXPECT_EQ(vus, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        const QByteArray octets = readBytes(fichier);
        EXPECT_EQ(octets, exportParRecette(m, typesEssai()));
        EXPECT_EQ(octets.count("\r\n"), 12 + 1); // and the line break stored inside the second text
        // The personal recipe with an empty text is named, not written: the import would find no text.
        EXPECT_EQ(nonEcrites, QStringList{QStringLiteral("n° 5 « Vide » : texte vide")});
    }
    // The personal recipes, as the import reads them back.
    EXPECT_EQ(readBytes(fichier),
              QByteArray("\x80x" "Plat\r\n?1\xC9t\xE9\r\n>2\r\nCr\xE8me \x80\x81\x8D\x8F\x90\x9D\xFF\r\n"
                         "Ligne#\r\nbrute \x01\x7F\x81\xFF\r\n--\r\n"
                         "\x80x" "Autre\r\n?1\x01 cat\r\n>2\x7F\r\nDeux paragraphes\r\nUn.## Deux.\r\n--\r\n"));
}

TEST_F(Export, TexteIllisibleTermineLeProgrammeSansToucherAuFichier)
{
    ASSERT_TRUE(writeBytes(fichier, "ancien"));
    // A base recipe's frame damaged in place, the index unchanged.
    QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    const qsizetype p = textes.indexOf("[16]");
    ASSERT_GT(p, 0);
    textes[p] = '{';
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, textes));
    EXPECT_THROW(ExporteRecettesPersonnelles(fichier, ReglagesImport(), typesEssai()), FinProgrammeDemandee);
    EXPECT_EQ(repondeur.textes().last(),
              QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                             "sauvegarde."));
    EXPECT_EQ(readBytes(fichier), QByteArray("ancien"));
    EXPECT_FALSE(QFile::exists(fichier + QStringLiteral(".tmp")));
}

// The export reads both files in large blocks: entries longer than the window an entry is cut from, entries
// whose last line ends right at that window's end (with and without its line end inside), the longest
// text a frame can announce, and thousands of texts straddling the blocks' ends all give what the reading
// recipe by recipe gives.
TEST_F(Export, EntreesEtTextesAuxLimitesDesBlocsDeLecture)
{
    const qint64 fenetre = qint64(64) << 10;
    QByteArray entrees, textes;
    const auto recette = [&](const QByteArray &entree, const QByteArray &corps) {
        entrees += entree;
        textes += cadre(corps);
    };
    recette("Grand champ\r\n/" + QByteArray(70000, 'c') + "/\r\nA\r\nB\r\n0\r\n1\r\n", "[Perso]Un");
    // 19 bytes of lines beside the codes: the sixth line "12" ends at the window's last byte, its CR LF
    // after it; then one whose fifth line end closes the window, its empty sixth line after it.
    recette("Pile\r\n" + QByteArray(qsizetype(fenetre) - 19, 'p') + "\r\nA\r\nB\r\n0\r\n12\r\n", "[Perso]Deux");
    recette("Vide6\r\n" + QByteArray(qsizetype(fenetre) - 18, 'v') + "\r\nA\r\nB\r\n0\r\n\r\n", "[Perso]Trois");
    recette("Base\r\n\r\n\r\n\r\n0\r\n1\r\n", "Quatre");
    recette("Long texte\r\n\r\n\r\n\r\n0\r\n3\r\n", "[Perso]" + QByteArray(999999 - 7, 'L'));
    for (int i = 0; i < 4000; ++i)
        recette("Titre " + QByteArray::number(i) + "\r\n\r\nC\r\n\r\n0\r\n" + QByteArray::number(i % 3 + 1) + "\r\n",
                (i % 3 == 0 ? "[Perso]" : "") + QByteArray(qsizetype(700 + i % 997), char('a' + i % 26)));
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, entrees));
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, textes));
    recharge();
    ASSERT_EQ(NbRecettes, 4005);
    ASSERT_EQ(ExporteRecettesPersonnelles(fichier, ReglagesImport(), typesEssai()), 4 + 1334);
    EXPECT_EQ(readBytes(fichier), exportParRecette(ReglagesImport(), typesEssai()));
}

// A store too large to be read in one go: the personal recipes of every part, the first and the last
// recipe among them, come in store order, as the reading recipe by recipe gives them.
TEST_F(Export, GrandMagasinLuEnPlusieursFois)
{
    constexpr int kNombre = 70000;
    QByteArray entrees, textes;
    entrees.reserve(kNombre * 24);
    textes.reserve(kNombre * 16);
    int personnelles = 0;
    for (int i = 1; i <= kNombre; ++i) {
        const bool perso = i == 1 || i == kNombre || i % 7 == 3;
        personnelles += perso ? 1 : 0;
        entrees += "T" + QByteArray::number(i) + "\r\n\r\nC\r\nD\r\n0\r\n" + QByteArray::number(i % 3 + 1) + "\r\n";
        textes += cadre((perso ? "[Perso]" : "") + QByteArray::number(i * 31));
    }
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, entrees));
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, textes));
    recharge();
    ASSERT_EQ(NbRecettes, kNombre);
    int vus = 0, dernier = 0;
    bool enOrdre = true;
    ASSERT_EQ(ExporteRecettesPersonnelles(fichier, ReglagesImport(), typesEssai(), [&](int i) {
                  enOrdre = enOrdre && i == dernier + 1;
                  dernier = i;
                  ++vus;
              }),
              personnelles);
    EXPECT_TRUE(enOrdre);
    EXPECT_EQ(vus, kNombre);
    EXPECT_EQ(readBytes(fichier), exportParRecette(ReglagesImport(), typesEssai()));
}

// Export, then import into a new folder: every recipe the file can hold comes back as it was (titles and
// texts that are markers, accents, an empty category 2; an empty category 1 comes back as the import's
// "Inconnue"), and the export names each recipe it could not write rather than lose it unseen.
TEST_F(DossierRecettes, ExportPuisImportDansUnNouveauDossier)
{
    struct Source {
        const char *titre, *cat1, *cat2, *type, *texte;
        bool perso;
    };
    const Source sources[] = {
        {"-", "Fêtes", "", "3", "Un titre qui est le délimiteur.", true},
        {"#", "Dièse", "Œufs", "1", "Un titre qui est la marque de type.", true},
        {">1", "", "", "2", ">2", true},
        {"Base", "A", "B", "1", "Une recette de base.", false},
        {"Crème brûlée", "Été", "Œufs", "3", "Cuire à 90 °C.## Servir froid.#Ça se garde.", true},
        {">2", "Chevron", "", "2", "#", true},
        {"Texte tiret", "A", "", "1", "-", true},
        {"Texte seulement", "A", "", "1", "#Dessert", true},
        {"", "A", "", "1", "Sans titre.", true},
        {"Texte blanc", "A", "", "1", "   ", true},
    };
    for (const Source &r : sources)
        ASSERT_TRUE(AjouteRecetteMagasin(entree(QString::fromUtf8(r.titre), QString::fromUtf8(r.cat1), QString::fromUtf8(r.type),
                                                QString(), QString::fromUtf8(r.cat2)),
                                         QString::fromUtf8(r.texte), r.perso));
    const std::vector<Recette> avant = toutes();
    const QVector<TypePlatImport> types = {{QStringLiteral("Entrée"), QStringLiteral("T-1")},
                                           {QStringLiteral("Plat"), QStringLiteral("T-2")},
                                           {QStringLiteral("Dessert"), QStringLiteral("T-3")},
                                           {QStringLiteral("Autre"), QStringLiteral("T-9")}};
    const QString fichier = dossier.filePath(QStringLiteral("export.txt"));
    QStringList nonEcrites;
    ASSERT_EQ(ExporteRecettesPersonnelles(fichier, ReglagesImport(), types, {}, &nonEcrites), 6);
    EXPECT_EQ(nonEcrites, (QStringList{QStringLiteral("n° 7 « Texte tiret » : texte égal au délimiteur"),
                                       QStringLiteral("n° 9 «  » : titre vide"),
                                       QStringLiteral("n° 10 « Texte blanc » : texte vide")}));
    EXPECT_EQ(MessageRecettesNonExportees(nonEcrites),
              QStringLiteral("3 recettes n'ont pas été exportées : le format d'importation ne peut pas contenir un titre "
                             "vide, un texte vide ni un texte égal au délimiteur.\r\n"
                             " - Recette n° 7 « Texte tiret » : texte égal au délimiteur\r\n"
                             " - Recette n° 9 «  » : titre vide\r\n"
                             " - Recette n° 10 « Texte blanc » : texte vide"));

    // A new program folder, then the import with the initial settings and a new start.
    AttendSauvegardeSecurite();
    QTemporaryDir autre;
    ASSERT_TRUE(autre.isValid());
    RemplitCheminsFichiers(autre.path());
    for (const char *d : {"Recettes", "Tmp", "Parametres", "Structure"})
        QDir(autre.path()).mkpath(QString::fromLatin1(d));
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, QByteArray()));
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, QByteArray()));
    OublieCachesMagasin();
    NbRecettes = 0;
    const ResultatImport lu = LitImportRecettes(fichier, ReglagesImport(), types);
    EXPECT_EQ(lu.nbErreurs, 0);
    EXPECT_EQ(lu.nbLignesIgnorees, 0);
    ASSERT_EQ(lu.recettes.size(), 6);
    ASSERT_TRUE(EcritTravailImport(CheminsFichiers.CheminImportRecettes, lu.recettes));
    ASSERT_EQ(AjouteRecettesImportees(CheminsFichiers.CheminImportRecettes, {}), 6);
    recharge();
    std::vector<Recette> attendues;
    for (size_t i : {0, 1, 2, 4, 5, 7}) {
        Recette r = avant[i];
        if (r.e.Categorie1.isEmpty())
            r.e.Categorie1 = QStringLiteral("Inconnue");
        attendues.push_back(r);
    }
    EXPECT_EQ(toutes(), attendues);
    AttendSauvegardeSecurite();
    RemplitCheminsFichiers(dossier.path());
}
