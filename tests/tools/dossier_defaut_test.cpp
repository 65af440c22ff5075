// The default program folder as the build produces it (share/mijotin/DossierDefaut in the build tree):
// complete for a first start, its recipe store, ingredient base and rule files all readable by the
// program's own routines, and nothing in it that the program rebuilds or that must not ship.
#include "ingredients/BaseIngredients.h"
#include "ingredients/FichiersRegles.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Categories.h"
#include "recipes/ImportRecettes.h"
#include "recipes/MagasinRecettes.h"
#include "sources/FormesSansAccents.h"
#include "sources/DossierDefaut.h"
#include "sources/TableIngredientsSource.h"
#include "test_support.h"
#include "verifie_base_ingredients.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Dossier = QStringLiteral(MIJOTIN_DOSSIER_DEFAUT);
QString source(const QString &relatif) { return QStringLiteral(MIJOTIN_SOURCE_DIR "/data/") + relatif; }

// The text of a document of the folder as pdftotext reads it, its pages separated by form feeds.
QString texteDuPdf(const char *fichier) {
    const QString pdf = Dossier + QLatin1Char('/') + QString::fromUtf8(fichier);
    EXPECT_TRUE(testsupport::readBytes(pdf).startsWith("%PDF-")) << fichier;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text a reader sees in an HTML source of the documents: the body without its tags, entities decoded.
QString texteDuSource(const QString &html) {
    QString t = html;
    t.remove(QRegularExpression(QStringLiteral("<head>.*</head>"), QRegularExpression::DotMatchesEverythingOption));
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return t.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The sixteen files the start-up tests, in its order.
const char *const FichiersEssentiels[] = {
    "CheminQteTermeFractions", "CheminQteStructurePhrase", "CheminQteFusionQte",      "CheminIngredIndex",
    "CheminListeCategories",   "CheminRctMotsAEviter",     "CheminRctMotsARemplacer", "CheminQteMotsARemplacer",
    "CheminRctNbConvives",     "CheminQteTermeQte",        "CheminQteTermeUnite",     "CheminQteTermeDivers",
    "CheminListeIconesParams", "CheminListeIconesPlats",   "CheminListeOptions",      "CheminInit"};

QString chemin(const QString &dossier, const char *membre) {
    for (const CheminRelatif &c : CheminsRelatifs()) {
        if (qstrcmp(c.nom, membre) == 0)
            return CheminNatif(dossier, QString::fromLatin1(c.relatif));
    }
    return {};
}

QStringList lignes(const QString &chemin) { return DecoupeLignesImport(testsupport::readBytes(chemin)); }

// The recipes of the sources as the import reads them, dish types from the sources' own list.
QVector<RecetteImportee> recettesSources() {
    QVector<TypePlatImport> types;
    for (const QString &l : lignes(source("Icones/ListeIconesPlats.dat")))
        types.append({l.section('=', 0, 0), QStringLiteral("T-%1").arg(types.size() + 1)});
    QVector<RecetteImportee> toutes;
    const QDir d(source("recettes"));
    for (const QString &f : d.entryList({"*.txt"}, QDir::Files, QDir::Name))
        toutes += LitImportRecettes(d.filePath(f), ReglagesImport(), types).recettes;
    return toutes;
}

// A working copy of the built folder: the program's routines write caches, the built folder stays clean.
class CopieDossier {
public:
    CopieDossier() {
        QDirIterator it(Dossier, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString c = it.next();
            const QString cible = dir.filePath(QDir(Dossier).relativeFilePath(c));
            if (it.fileInfo().isDir())
                QDir().mkpath(cible);
            else
                QFile::copy(c, cible);
        }
        RemplitCheminsFichiers(dir.path());
        OublieCachesMagasin();
    }
    ~CopieDossier() { OublieCachesMagasin(); }
    QTemporaryDir dir;
    RepondeurScripte repondeur;
};

}  // namespace

TEST(DossierDefaut, HoldsEverythingAFirstStartNeedsAndNothingElse) {
    ASSERT_TRUE(QDir(Dossier).exists()) << Dossier.toStdString();
    for (const char *membre : FichiersEssentiels)
        EXPECT_TRUE(QFile::exists(chemin(Dossier, membre))) << membre;
    for (const QString &d : DossiersProgramme())
        EXPECT_TRUE(QDir(Dossier + "/" + d).exists()) << d.toStdString();
    EXPECT_TRUE(QFile::exists(chemin(Dossier, "CheminRecettes")));
    EXPECT_TRUE(QFile::exists(chemin(Dossier, "CheminRecettes2")));
    EXPECT_TRUE(QFile::exists(chemin(Dossier, "CheminContenusCategories")));
    // The access phrase file never ships; the index caches and working files are the program's to make.
    EXPECT_FALSE(QFile::exists(Dossier + "/Admin.txt"));
    EXPECT_TRUE(QDir(Dossier + "/Tmp").isEmpty()) << "no cache, report or work file in Tmp";
    EXPECT_FALSE(QFile::exists(chemin(Dossier, "CheminLogAnalyse")));
    // No delivered recipe pair: the first start asks nothing.
    EXPECT_TRUE(QDir(Dossier).entryList({"index-*.dat", "recettes-*.dat"}, QDir::Files).isEmpty());
}

// The program downloads from no server it has not been pointed at: the shipped settings name none, and
// no settings file names any address.
TEST(DossierDefaut, NamesNoDownloadServer) {
    const QStringList init = lignes(chemin(Dossier, "CheminInit"));
    EXPECT_EQ(init.filter(QRegularExpression(QStringLiteral("^ADRESSE_SERVEUR_TELECHARGEMENT="))),
              QStringList{QStringLiteral("ADRESSE_SERVEUR_TELECHARGEMENT=")});
    for (const QString &dossier : {QStringLiteral("/Parametres"), QStringLiteral("/Cueillon")}) {
        QDirIterator it(Dossier + dossier, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString c = it.next();
            EXPECT_FALSE(testsupport::readBytes(c).toLower().contains("://")) << c.toStdString();
        }
    }
}

TEST(DossierDefaut, EveryListedIconIsAPicture) {
    QStringList fichiers;
    QStringList cles;
    for (const QString &l : lignes(chemin(Dossier, "CheminListeIconesParams"))) {
        cles << l.section('=', 0, 0);
        fichiers << l.section('=', 1);
    }
    for (const char *cle : {"Photo", "Eto-1", "Eto-2", "Eto-3", "Cat", "I-1", "I-2", "I-3", "I-4", "I-5", "N-1", "N-2",
                            "R-1", "R-2", "R-3", "R-4"})
        EXPECT_TRUE(cles.contains(QString::fromLatin1(cle))) << cle;
    const QStringList plats = lignes(chemin(Dossier, "CheminListeIconesPlats"));
    EXPECT_LE(plats.size(), 15);
    EXPECT_EQ(plats.value(8).section('=', 0, 0), QStringLiteral("Autre")) << "type 9 is the import's default";
    for (const QString &l : plats) {
        const QString reste = l.section('=', 1);
        fichiers << reste.section('#', 0, 0) << reste.section('#', 2, 2);
    }
    for (const QString &f : fichiers) {
        const QImage image(Dossier + "/Icones/" + f);
        EXPECT_FALSE(image.isNull()) << f.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << f.toStdString();
    }
    // Distinct pictures: no two icons of the lists are the same drawing.
    QSet<QByteArray> dessins;
    fichiers.removeDuplicates();
    for (const QString &f : fichiers)
        dessins.insert(testsupport::readBytes(Dossier + "/Icones/" + f));
    EXPECT_EQ(dessins.size(), fichiers.size());
}

TEST(DossierDefaut, TextFilesAreInTheProgramsForm) {
    QDirIterator it(Dossier, {"*.dat"}, QDir::Files, QDirIterator::Subdirectories);
    int vus = 0;
    while (it.hasNext()) {
        const QString c = it.next();
        if (c.endsWith("IngredIndex.dat") || c.contains("/Recettes/"))
            continue;
        const QByteArray octets = testsupport::readBytes(c);
        ++vus;
        EXPECT_EQ(octets.count('\n'), octets.count("\r\n")) << "bare LF in " << c.toStdString();
        EXPECT_FALSE(octets.startsWith("\xEF\xBB\xBF")) << c.toStdString();
    }
    EXPECT_GE(vus, 16);
    // Accents arrive as Windows-1252 bytes ("é" = E9), not as UTF-8.
    EXPECT_TRUE(testsupport::readBytes(chemin(Dossier, "CheminListeIconesPlats")).contains("Entr\xE9" "e"));
}

// The store read by an independent reader (Python), then by the program's own routines on a copy.
TEST(DossierDefaut, StoreReadsBackEveryRecipe) {
    const QVector<RecetteImportee> attendues = recettesSources();
    int delimiteurs = 0;  // outside count: a recipe ends at each line "-"
    const QDir d(source("recettes"));
    for (const QString &f : d.entryList({"*.txt"}, QDir::Files))
        delimiteurs += int(lignes(d.filePath(f)).count(QStringLiteral("-")));
    ASSERT_GE(attendues.size(), 150);
    EXPECT_EQ(attendues.size(), delimiteurs);

    QProcess p;
    p.start("python3", {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/recipes/lit_magasin.py"), Dossier});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QJsonObject lu = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_TRUE(lu["erreurs"].toArray().isEmpty()) << QJsonDocument(lu["erreurs"].toArray()).toJson().toStdString();
    const QJsonArray entrees = lu["entrees"].toArray(), textes = lu["textes"].toArray();
    ASSERT_EQ(entrees.size(), attendues.size());
    ASSERT_EQ(textes.size(), attendues.size());
    for (int i = 0; i < attendues.size(); ++i) {
        const QJsonArray e = entrees[i].toArray();
        EXPECT_EQ(e[0].toString(), attendues[i].titre);
        EXPECT_EQ(e[2].toString(), attendues[i].categorie1);
        EXPECT_EQ(e[3].toString(), attendues[i].categorie2);
        EXPECT_EQ(e[5].toString(), attendues[i].numeroType());
        EXPECT_EQ(textes[i].toObject()["corps"].toString(), attendues[i].texte) << "shipped recipes are not personal";
    }

    CopieDossier copie;
    ASSERT_TRUE(ComptabiliseRecettes());
    ASSERT_EQ(NbRecettes, attendues.size());
    EXPECT_EQ(CreeIndexRecettes(), NbRecettes);
    EXPECT_TRUE(ConstruitIndexTitre(false));
    int analysees = 0;
    for (int n = 1; n <= NbRecettes; ++n) {
        EntreeRecette e;
        QString texte;
        bool perso = true;
        ASSERT_TRUE(LitRecette(n, e, texte, perso)) << n;
        EXPECT_EQ(e.Titre, attendues[n - 1].titre);
        EXPECT_EQ(texte, attendues[n - 1].texte);
        EXPECT_FALSE(perso);
        analysees += e.CodesIngredients.startsWith('/') && e.NbIngredientsRecette.toInt() > 0 ? 1 : 0;
    }
    EXPECT_EQ(analysees, NbRecettes) << "every recipe ships with its ingredient codes";
    EXPECT_TRUE(copie.repondeur.vues.empty()) << copie.repondeur.textes().join('\n').toStdString();

    // The category index holds every (type, category) pair of the store.
    ContenuCategories contenu;
    ASSERT_TRUE(LitIndexCategories(contenu));
    QSet<QString> paires;
    for (const RecetteImportee &r : attendues)
        paires << r.numeroType() + "/" + r.categorie1 << r.numeroType() + "/" + r.categorie2;
    EXPECT_EQ(contenu.total, paires.size());
}

TEST(DossierDefaut, IngredientBaseIsSound) {
    const auto base = verifbase::litBase(chemin(Dossier, "CheminIngredIndex"));
    // The table with the synonyms written without accents that the building adds.
    TableIngredientsSource table = LitTableIngredients(source("ingredients.tsv"));
    MotsFrancais mots = MotsFrancais::lis(CheminMotsFrancais);
    mots.ajouteNomsDeLaBase(table);
    const qsizetype lignesSource = table.lignes.size();
    AjouteSynonymesSansAccents(table, mots);
    EXPECT_GT(table.lignes.size(), lignesSource);
    ASSERT_EQ(base.size(), size_t(table.lignes.size()));
    const QStringList defauts = verifbase::defauts(base);
    EXPECT_TRUE(defauts.isEmpty()) << defauts.join('\n').toStdString();

    // The program's start-up count agrees with the table, kind by kind.
    int groupes = 0, simples = 0, synonymes = 0, doses = 0;
    for (const IngredientSource &s : table.lignes) {
        groupes += s.nature == NatureIngredientSource::Groupe;
        simples += s.nature == NatureIngredientSource::Ingredient;
        synonymes += s.nature == NatureIngredientSource::Synonyme;
        doses += s.nature == NatureIngredientSource::Dose;
    }
    CopieDossier copie;
    NbIngredients = 0;
    ASSERT_TRUE(InitialiseBaseIngredients());
    EXPECT_EQ(NbGroupes, groupes);
    EXPECT_EQ(NbIngredientsSimples, simples);
    EXPECT_EQ(NbSynonymes, synonymes);
    EXPECT_EQ(NbDoses, doses);
    EXPECT_EQ(ZonesIngredients.PremierGroupe, 1);
    EXPECT_EQ(ZonesIngredients.DernierGroupe, NbGroupes);
    // Group lookups by number, the binary searches the program relies on, find every group.
    for (int g = 1; g <= NbGroupes; ++g) {
        int numero = -1;
        ChercheGroupeParNumero(float(g), numero);
        EXPECT_EQ(numero, g);
        EXPECT_GT(GroupeLePlusEleve(float(g)), 0) << g;
    }
    EXPECT_TRUE(copie.repondeur.vues.empty()) << copie.repondeur.textes().join('\n').toStdString();
}

TEST(DossierDefaut, EveryRuleFileParses) {
    CopieDossier copie;
    EXPECT_FALSE(ReglesMotsARemplacer().empty());
    EXPECT_FALSE(ReglesMotsAEviter().empty());
    EXPECT_FALSE(ReglesMotsQuantite().empty());
    EXPECT_FALSE(ReglesNbConvives().empty());
    EXPECT_FALSE(TermesUnite().empty());
    EXPECT_FALSE(TermesQuantite().empty());
    EXPECT_FALSE(TermesFractions().empty());
    EXPECT_FALSE(TermesDivers().empty());
    EXPECT_FALSE(StructuresPhrase().empty());
    EXPECT_FALSE(FusionsQuantite().empty());
    EXPECT_EQ(ChercheNbConvives(QStringLiteral(" Pour 4 personnes ")), QStringLiteral("4"));
    EXPECT_TRUE(copie.repondeur.vues.empty()) << copie.repondeur.textes().join('\n').toStdString();
}

// The manual and the FAQ are real PDF documents whose text pdftotext reads back, French headings and
// accents included, and the manual carries its screenshot.
TEST(DossierDefaut, ManuelEtQuestionsFrequentesEnPdf) {
    const struct {
        const char *fichier;
        QStringList titres;
    } documents[] = {
        {"Documents/Manuel_de_la_Mijotin.pdf",
         {"Manuel de Mijotin", "2. Démarrage et dossier du programme", "4. Rechercher des recettes",
          "Format du fichier d'importation", "8. Mode administrateur"}},
        {"Documents/Questions Fréquentes.pdf",
         {"Questions fréquentes", "Où sont enregistrées mes recettes ?", "Comment importer des recettes d'un fichier texte ?"}},
    };
    for (const auto &d : documents) {
        const QString texte = texteDuPdf(d.fichier);
        for (const QString &t : d.titres)
            EXPECT_TRUE(texte.contains(t)) << d.fichier << " : " << t.toStdString();
    }
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Dossier + QStringLiteral("/Documents/Manuel_de_la_Mijotin.pdf")});
    ASSERT_TRUE(images.waitForFinished(60000));
    EXPECT_GE(images.readAllStandardOutput().count("image"), 1);
    // The sources of the documents stay out of the folder.
    EXPECT_FALSE(QDir(Dossier + QStringLiteral("/documentation")).exists());
}

// How the documents read: French guillemets hold their words with no-break spaces (a line never starts
// with "»" nor ends with "«"); no text comes out twice, as it would if a page held, out of sight, lines
// of the next one; the menu table's rows are never cut between two pages; the manual tells what the
// dietetic button does and where the number of guests is changed.
TEST(DossierDefaut, DocumentsLisiblesEtCopiables) {
    QString manuel;
    for (const char *fichier : {"Documents/Manuel_de_la_Mijotin.pdf", "Documents/Questions Fréquentes.pdf"}) {
        SCOPED_TRACE(fichier);
        const QString texte = texteDuPdf(fichier);
        ASSERT_FALSE(texte.isEmpty());
        if (manuel.isEmpty())
            manuel = texte;
        EXPECT_GT(texte.count(QStringLiteral("«")), 5);
        QSet<QString> vues;
        for (const QString &ligne : texte.split(QRegularExpression(QStringLiteral("[\n\f]")), Qt::SkipEmptyParts)) {
            const QString l = ligne.simplified();
            EXPECT_FALSE(l.startsWith(QStringLiteral("»")) || l.endsWith(QStringLiteral("«"))) << l.toStdString();
            if (l.size() >= 25) {
                EXPECT_FALSE(vues.contains(l)) << "twice: " << l.toStdString();
                vues.insert(l);
            }
        }
    }
    // pdftotext gives no-break spaces back as plain ones: the sources hold them.
    for (const char *nom : {"documentation/manuel.html", "documentation/questions-frequentes.html"}) {
        const QString html = QString::fromUtf8(testsupport::readBytes(source(QString::fromLatin1(nom))));
        EXPECT_GT(html.count(QStringLiteral("«")), 5) << nom;
        EXPECT_EQ(html.count(QStringLiteral("«\u00a0")), html.count(QStringLiteral("«"))) << nom;
        EXPECT_EQ(html.count(QStringLiteral("\u00a0»")), html.count(QStringLiteral("»"))) << nom;
    }
    // The row of the "Aide" menu, on one page.
    const QStringList pages = manuel.split(QLatin1Char('\f'));
    const auto page = [&](const QString &t) {
        for (qsizetype i = 0; i < pages.size(); ++i)
            if (pages[i].simplified().contains(t))
                return i;
        return qsizetype(-1);
    };
    EXPECT_GE(page(QStringLiteral("ce manuel")), 0);
    EXPECT_EQ(page(QStringLiteral("ce manuel")), page(QStringLiteral("Rechercher la dernière version du logiciel")));
    const QString suivi = manuel.simplified();
    for (const char *t : {"Valeurs diététiques", "part d'un convive", "Nombre de convives", "nombre entier"})
        EXPECT_TRUE(suivi.contains(QString::fromUtf8(t))) << t;
}

// The documents copy and search as plain French: their text holds the letters themselves, never the
// fonts' ligature characters, so "fichier" and "affich" are found as often as the sources write them;
// and a heading never ends a page, it stands on the page of what follows it.
TEST(DossierDefaut, DocumentsSansLigaturesNiTitreEnBasDePage) {
    const struct {
        const char *pdf, *source;
    } documents[] = {{"Documents/Manuel_de_la_Mijotin.pdf", "documentation/manuel.html"},
                     {"Documents/Questions Fréquentes.pdf", "documentation/questions-frequentes.html"}};
    for (const auto &d : documents) {
        SCOPED_TRACE(d.pdf);
        const QString pdf = texteDuPdf(d.pdf);
        const QString html = QString::fromUtf8(testsupport::readBytes(source(QString::fromUtf8(d.source))));
        const QString sourceTexte = texteDuSource(html);
        ASSERT_FALSE(pdf.isEmpty());
        for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
            EXPECT_FALSE(pdf.contains(QChar(ligature))) << "U+" << std::hex << int(ligature);
        for (const char *mot : {"fichier", "affich"}) {
            const QString m = QString::fromLatin1(mot);
            EXPECT_GT(sourceTexte.count(m, Qt::CaseInsensitive), 0) << mot;
            EXPECT_EQ(pdf.count(m, Qt::CaseInsensitive), sourceTexte.count(m, Qt::CaseInsensitive)) << mot;
        }
        QStringList titres;
        static const QRegularExpression titre(QStringLiteral("<h[1-6][^>]*>(.*?)</h[1-6]>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (auto it = titre.globalMatch(html); it.hasNext();)
            titres << texteDuSource(it.next().captured(1)).simplified();
        ASSERT_GE(titres.size(), 5);
        const QStringList pages = pdf.split(QLatin1Char('\f'));
        ASSERT_GE(pages.size(), 2);
        for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
            const QString page = pages[i].simplified();
            if (page.isEmpty())
                continue;
            for (const QString &t : titres)
                EXPECT_FALSE(page.endsWith(t)) << "page " << i + 1 << " ends with " << t.toStdString();
        }
    }
}
