// Whole-collection maintenance: sort, re-save, re-index, personal to base, each checked by the independent
// reader, and each interrupted half-way leaving the store byte for byte; the scans (grammar, compression
// statistics, orphan photos).
#include "environnement_recettes.h"
#include "platform/Codec1252.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/EntretienMagasin.h"
#include "recipes/Photos.h"
#include "shared/ClsCRC32.h"
#include <QSet>
#include <cstdio>
#include <string>
#include <thread>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
struct Interruption {};

QString cle(const QString &texte)
{
    return clsCRC32::CRCdeChaine(texte);
}
}

class Entretien : public DossierRecettes {
protected:
    // The recipe with title t carries the text "Texte de " + t (and the same comment), so that the
    // reader can tell that entry and text stayed together.
    void ajouteRecette(const QString &t, bool perso = false)
    {
        const QString texte = QStringLiteral("Texte de ") + t + QStringLiteral("#Deuxième ligne");
        ajoute(entree(t), texte, perso);
        ASSERT_TRUE(EnregistreCommentaire(cle(texte), QStringLiteral("Avis sur ") + t, false));
    }

    std::vector<QByteArray> fichiers() const
    {
        std::vector<QByteArray> v;
        for (const QString *c : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                                 &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminFavorites,
                                 &CheminsFichiers.CheminCommissions})
            v.push_back(QFile::exists(*c) ? readBytes(*c) : QByteArray("absent"));
        return v;
    }

    // Titles and texts (with the personal mark) as the independent reader reads them; no broken rule.
    std::vector<std::pair<QString, QString>> lu()
    {
        const QJsonObject l = lecteurIndependant();
        EXPECT_TRUE(l.value("erreurs").toArray().isEmpty())
            << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
        const QJsonArray entrees = l.value("entrees").toArray();
        const QJsonArray textes = l.value("textes").toArray();
        EXPECT_EQ(entrees.size(), textes.size());
        std::vector<std::pair<QString, QString>> v;
        for (qsizetype i = 0; i < std::min(entrees.size(), textes.size()); ++i)
            v.emplace_back(entrees[i].toArray()[0].toString(), textes[i].toObject().value("corps").toString());
        return v;
    }

    // Runs a job that is interrupted after k recipes (an exception out of its progress report), for
    // several k: every time the files keep their bytes and no work file is left in the store's folders.
    void interrompuLaisseIntact(const std::function<void(const ProgressionEntretien &)> &job)
    {
        const std::vector<QByteArray> depart = fichiers();
        for (int k = 1; k <= NbRecettes; k += 2) {
            SCOPED_TRACE(k);
            EXPECT_THROW(job([k](int fait, int) {
                if (fait == k)
                    throw Interruption{};
            }),
                         Interruption);
            EXPECT_EQ(fichiers(), depart);
            EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
            for (const char *d : {"Recettes", "Tmp"})
                for (const QString &f : QDir(dossier.path() + QLatin1Char('/') + QLatin1String(d)).entryList(QDir::Files))
                    EXPECT_FALSE(f.endsWith(QLatin1String(".tmp")) && f.startsWith(QLatin1String("Recettes"))) << f.toStdString();
            recharge();
        }
        // A step of the store's work files refused (a write, the flush, the first rename, the last two
        // once the indexes of the new files are written): the job fails with a message, nothing changes,
        // the indexes included, and no work file is left, the indexes' neither.
        const QByteArray indexTitre = readBytes(CheminsFichiers.CheminIndexTitreRecette);
        const QByteArray indexTextes = readBytes(CheminsFichiers.CheminIndexTxtRecette);
        for (const EtapeEcriture etape : {EtapeEcriture::Ecriture, EtapeEcriture::Synchronisation, EtapeEcriture::Renommage}) {
            SCOPED_TRACE(int(etape));
            SimulationPanneEcriture = [etape](EtapeEcriture e, const QString &c) {
                return e == etape && c.contains(QLatin1String("Recettes"));
            };
            const size_t boites = repondeur.vues.size();
            job({});
            SimulationPanneEcriture = nullptr;
            EXPECT_EQ(fichiers(), depart);
            EXPECT_GT(repondeur.vues.size(), boites);
            EXPECT_TRUE(readBytes(CheminsFichiers.CheminIndexTitreRecette) == indexTitre);
            EXPECT_TRUE(readBytes(CheminsFichiers.CheminIndexTxtRecette) == indexTextes);
            for (const char *d : {"Recettes", "Tmp"})
                for (const QString &f : QDir(dossier.path() + QLatin1Char('/') + QLatin1String(d)).entryList(QDir::Files))
                    EXPECT_FALSE(f.endsWith(QLatin1String(".tmp.tmp")) || f.endsWith(QLatin1String(".dat.tmp"))) << f.toStdString();
            recharge();
        }
    }
};

TEST(CleTri, TitresEquivalents)
{
    EXPECT_EQ(CleTriTitre(QStringLiteral("  Crème brûlée ")), QStringLiteral("CREME BRULEE"));
    EXPECT_EQ(CleTriTitre(QStringLiteral("CRÈME ")), CleTriTitre(QStringLiteral("creme")));
    EXPECT_EQ(CleTriTitre(QStringLiteral("\tTarte")), QStringLiteral("\tTARTE"));
}

TEST_F(Entretien, TriParTitreLesFavoritesSuivent)
{
    const QStringList titres = {QStringLiteral("Tarte aux pommes"), QStringLiteral("Crème "),   QStringLiteral("Abricots"),
                                QStringLiteral("Tarte"),            QStringLiteral("creme"),    QStringLiteral("Zèbre \"rayé\""),
                                QStringLiteral("Bœuf\tmode"),       QStringLiteral(" CREME"),   QStringLiteral("Éclair")};
    for (const QString &t : titres)
        ajouteRecette(t, t == QStringLiteral("Tarte"));
    ASSERT_TRUE(MajFavori(true, 7));
    ASSERT_TRUE(MajFavori(true, 4));
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sel"), QString(), QStringLiteral("Tarte"), 4));
    const ResultatTri r = TrieMagasin();
    ASSERT_EQ(r.issue, IssueReecriture::Faite);
    // Equal keys keep their order; "Tarte" before "Tarte aux pommes"; blanks kept in the stored titles.
    const QStringList attendus = {QStringLiteral("Abricots"), QStringLiteral("Bœuf\tmode"), QStringLiteral("Crème "),
                                  QStringLiteral("creme"),    QStringLiteral(" CREME"),     QStringLiteral("Éclair"),
                                  QStringLiteral("Tarte"),    QStringLiteral("Tarte aux pommes"),
                                  QStringLiteral("Zèbre \"rayé\"")};
    const auto v = lu();
    ASSERT_EQ(v.size(), size_t(attendus.size()));
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].first, attendus[qsizetype(i)]);
        const QString perso = attendus[qsizetype(i)] == QStringLiteral("Tarte") ? QStringLiteral("[Perso]") : QString();
        EXPECT_EQ(v[i].second, perso + QStringLiteral("Texte de ") + attendus[qsizetype(i)] + QStringLiteral("#Deuxième ligne"));
        EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte de ") + attendus[qsizetype(i)] + QStringLiteral("#Deuxième ligne"))),
                  QStringLiteral("Avis sur ") + attendus[qsizetype(i)]);
    }
    // Bœuf (7) is now 2, Tarte (4) now 7.
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{2, 7}));
    EXPECT_TRUE(LitCommissions().empty());
    EXPECT_EQ(r.deplacees, 9);
    recharge();
    EXPECT_EQ(NbRecettes, 9);

    // Sorted already: nothing rewritten, the count 0.
    const QByteArray e = readBytes(CheminsFichiers.CheminRecettes), t = readBytes(CheminsFichiers.CheminRecettes2);
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sel"), QString(), QStringLiteral("Tarte"), 7));
    const ResultatTri r2 = TrieMagasin();
    EXPECT_EQ(r2.issue, IssueReecriture::Faite);
    EXPECT_EQ(r2.deplacees, 0);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), e);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), t);
    EXPECT_TRUE(LitCommissions().empty());
}

TEST_F(Entretien, TriIdentiquesGardentLeurOrdre)
{
    for (int i = 0; i < 40; ++i)
        ajoute(entree(QStringLiteral("Même titre")), QStringLiteral("Texte %1").arg(i));
    ajoute(entree(QStringLiteral("Avant")), QStringLiteral("Texte avant"));
    ASSERT_EQ(TrieMagasin().deplacees, 41);
    const auto v = lu();
    ASSERT_EQ(v.size(), 41u);
    EXPECT_EQ(v[0].second, QStringLiteral("Texte avant"));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(v[size_t(i + 1)].second, QStringLiteral("Texte %1").arg(i));
}

// The store's order by title must be that of the keys compared as text, equal keys in store order:
// cles holds each recipe's key and number in store order; it is left sorted.
void verifieOrdreDesCles(std::vector<std::pair<QString, int>> &cles)
{
    std::stable_sort(cles.begin(), cles.end(), [](const auto &a, const auto &b) {
        return QStringView(a.first).compare(QStringView(b.first), Qt::CaseSensitive) < 0;
    });
    std::vector<int> ordre;
    ASSERT_TRUE(OrdreTriTitres(ordre));
    ASSERT_EQ(ordre.size(), cles.size());
    for (size_t k = 0; k < ordre.size(); ++k)
        ASSERT_EQ(ordre[k], cles[k].second) << k;
}

// Titles holding every character of the code page, alone and between letters, some of them the same
// key written differently (ß and SS, Ÿ and ÿ, blanks around): the store comes out in the order of
// their keys compared as text, equal keys in their old order.
TEST_F(Entretien, TriSelonLesClesPourToutLeJeuDeCaracteres)
{
    QStringList titres;
    for (int b = 0x20; b < 0x100; ++b) {
        const QString c(Codec1252::toUnicode(uchar(b)));
        titres << c + QStringLiteral("b") << QStringLiteral("a") + c + QStringLiteral("z") << QStringLiteral("A") + c;
    }
    titres << QStringLiteral("Straße") << QStringLiteral("STRASSE ") << QStringLiteral(" strasse")
           << QStringLiteral("ÿ") << QStringLiteral("Ÿ") << QStringLiteral("µ") << QStringLiteral("Œuf")
           << QStringLiteral("oeuf") << QStringLiteral("Tarte aux pommes du dimanche matin")
           << QStringLiteral("Tarte aux pommes du dimanche") << QStringLiteral("Tarte aux pommes du dimanche soir");
    // Shuffled the same way every time.
    quint32 x = 7;
    for (qsizetype i = titres.size() - 1; i > 0; --i) {
        x = x * 1103515245u + 12345u;
        titres.swapItemsAt(i, qsizetype(x >> 8) % (i + 1));
    }
    std::vector<std::pair<QString, int>> cles;
    for (qsizetype i = 0; i < titres.size(); ++i) {
        ajoute(entree(titres[i]), QStringLiteral("Texte %1").arg(i));
        cles.emplace_back(CleTriTitre(titres[i]), int(i) + 1);
    }
    verifieOrdreDesCles(cles);
    ASSERT_EQ(TrieMagasin().issue, IssueReecriture::Faite);
    const auto v = lu();
    ASSERT_EQ(v.size(), cles.size());
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(v[k].first, titres[qsizetype(cles[k].second - 1)]);
        EXPECT_EQ(v[k].second, QStringLiteral("Texte %1").arg(cles[k].second - 1));
    }
}

// Stores of titles most of them distinct, many sharing their first sixteen key characters or more (up to
// sixty), with the smallest characters of the code page, letters whose key is two characters (ß, œ),
// blanks around, empty and blank titles, titles that begin others, and repeats: one in two titles of the
// larger store repeats an earlier one, a few repeat a title with other blanks or case, and one title's key
// is longer than the room the sort gives keys at a time. The order is that of the keys compared as text,
// equal keys in store order; the sorted files hold each recipe's entry and text bytes in that order, the
// larger store's texts spanning several of the tranches and blocks the new files are written in.
TEST_F(Entretien, TriDeTitresPresqueTousDistincts)
{
    struct Cas {
        int recettes;
        int repetitionsSur10; // titles out of ten that repeat an earlier title
        quint32 graine;
        int corps; // bytes of each text's body, the recipe's number first
    };
    for (const Cas cas : {Cas{3000, 0, 29, 1}, Cas{40000, 5, 7, 300}}) {
        SCOPED_TRACE(cas.recettes);
        const QByteArray prefixes[] = {"", "Tarte aux pommes du dimanche ", "TARTE AUX POMMES DU DIMANCHE",
                                       QByteArray("Tarte aux pommes du dimanche\x00", 29), " tarte aux pommes du dimanch",
                                       "Escalopes de dinde \xE0 la cr\xE8me avec boudin noir et pur\xE9\x65 de ",
                                       "   "};
        const QByteArray lettres("aA\xE9\xC9\xDFsS\x01 \x9C\x8C" "e\xFFzZ0");
        const QByteArray nul(1, '\0');
        quint32 x = cas.graine;
        const auto hasard = [&x](quint32 n) {
            x = x * 1103515245u + 12345u;
            return (x >> 8) % n;
        };
        QByteArray entrees, textes;
        std::vector<QByteArray> titres, entreesSeules, textesSeuls;
        std::vector<std::pair<QString, int>> cles;
        for (int i = 0; i < cas.recettes; ++i) {
            QByteArray t;
            if (i == cas.recettes / 2) {
                t = QByteArray(140000, '\xE9') + "z";
            } else if (!titres.empty() && int(hasard(10)) < cas.repetitionsSur10) {
                t = titres[hasard(quint32(titres.size()))];
                if (hasard(20) == 0)
                    t = " " + t.toUpper() + "  ";
            } else {
                t = prefixes[hasard(quint32(std::size(prefixes)))];
                for (quint32 k = hasard(9); k > 0; --k)
                    t += hasard(20) == 0 ? nul : lettres.mid(hasard(quint32(lettres.size())), 1);
            }
            titres.push_back(t);
            entreesSeules.push_back(t + "\r\n\r\n\r\n\r\n0\r\n2\r\n");
            textesSeuls.push_back("(" + QByteArray::number(cas.corps) + ")"
                                  + QByteArray::number(i).leftJustified(cas.corps, 'x', true));
            entrees += entreesSeules.back();
            textes += textesSeuls.back();
            cles.emplace_back(CleTriTitre(Codec1252::decode(t)), i + 1);
        }
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, entrees));
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, textes));
        recharge();
        ASSERT_EQ(NbRecettes, cas.recettes);
        verifieOrdreDesCles(cles);
        QByteArray entreesTriees, textesTries;
        for (const auto &[cle, n] : cles) {
            entreesTriees += entreesSeules[size_t(n - 1)];
            textesTries += textesSeuls[size_t(n - 1)];
        }
        ASSERT_EQ(TrieMagasin().issue, IssueReecriture::Faite);
        EXPECT_TRUE(readBytes(CheminsFichiers.CheminRecettes) == entreesTriees);
        EXPECT_TRUE(readBytes(CheminsFichiers.CheminRecettes2) == textesTries);
    }
}

TEST_F(Entretien, TriInterrompuLaisseLeMagasinIntact)
{
    for (const char *t : {"Poire", "Abricot", "Melon", "Cerise", "Banane", "Datte"})
        ajouteRecette(QString::fromUtf8(t));
    ASSERT_TRUE(MajFavori(true, 2));
    ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sel"), QString(), QStringLiteral("Melon"), 3));
    interrompuLaisseIntact([](const ProgressionEntretien &p) { TrieMagasin(p); });
}

TEST_F(Entretien, ResauvegardeGardeLesTextesVides)
{
    ajouteRecette(QStringLiteral("Un"));
    ajoute(entree(QStringLiteral("Vide")), QString());
    ajoute(entree(QStringLiteral("Vide perso")), QString(), true);
    ajouteRecette(QStringLiteral("Quatre"), true);
    // An item in the bracket frame, as older files hold them, comes back in the plain frame.
    QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    textes += "[5]Cinq!";
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, textes));
    ASSERT_TRUE(EcritFicheRecette(entree(QStringLiteral("Cinq")), 0, false, true));
    ++NbRecettes;
    recharge();
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    interrompuLaisseIntact([](const ProgressionEntretien &p) { ResauveToutesRecettes(p); });
    ASSERT_EQ(ResauveToutesRecettes(), IssueReecriture::Faite);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    const auto v = lu();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[1], std::make_pair(QStringLiteral("Vide"), QString()));
    EXPECT_EQ(v[2], std::make_pair(QStringLiteral("Vide perso"), QStringLiteral("[Perso]")));
    EXPECT_EQ(v[3].second, QStringLiteral("[Perso]Texte de Quatre#Deuxième ligne"));
    EXPECT_EQ(v[4], std::make_pair(QStringLiteral("Cinq"), QStringLiteral("Cinq!")));
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminRecettes2).endsWith("(5)Cinq!"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte de Quatre#Deuxième ligne"))), QStringLiteral("Avis sur Quatre"));
    // Nothing left to put in the plain form: the files keep their bytes.
    const QByteArray textesApres = readBytes(CheminsFichiers.CheminRecettes2);
    ASSERT_EQ(ResauveToutesRecettes(), IssueReecriture::Faite);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textesApres);
}

TEST_F(Entretien, ReindexationArreteeOuInterrompueNeChangeRien)
{
    for (const char *t : {"Poire", "Abricot", "Melon", "Cerise", "Banane"})
        ajouteRecette(QString::fromUtf8(t));
    const QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    const std::vector<QByteArray> depart = fichiers();
    int demandes = 0;
    EXPECT_EQ(ReindexeToutesRecettes([&demandes] { return ++demandes == 3; }), IssueReecriture::Arretee);
    EXPECT_EQ(fichiers(), depart);
    interrompuLaisseIntact([](const ProgressionEntretien &p) { ReindexeToutesRecettes({}, p); });
    // Run to the end: the texts keep their bytes, every count is written with its blank.
    ASSERT_EQ(ReindexeToutesRecettes(), IssueReecriture::Faite);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textes);
    for (int n = 1; n <= NbRecettes; ++n)
        EXPECT_TRUE(LitFicheRecette(n, false, false).NbIngredientsRecette.startsWith(QLatin1Char(' ')));
    EXPECT_EQ(lu().size(), 5u);
}

TEST_F(Entretien, PersonnellesDevenuesRecettesDeBase)
{
    for (int i = 1; i <= 6; ++i)
        ajouteRecette(QStringLiteral("Recette %1").arg(i), i % 2 == 0);
    ASSERT_TRUE(MajFavori(true, 4));
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    interrompuLaisseIntact([](const ProgressionEntretien &p) {
        int n = 0;
        BasculeRecettesPersonnelles(n, p);
    });
    int nombre = 0;
    ASSERT_EQ(BasculeRecettesPersonnelles(nombre), IssueReecriture::Faite);
    EXPECT_EQ(nombre, 3);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    const auto v = lu();
    ASSERT_EQ(v.size(), 6u);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(v[size_t(i - 1)].second, QStringLiteral("Texte de Recette %1#Deuxième ligne").arg(i));
        EXPECT_EQ(LitCommentaire(cle(v[size_t(i - 1)].second)), QStringLiteral("Avis sur Recette %1").arg(i));
    }
    EXPECT_EQ(NumerosFavorites(), std::vector<int>{4});
    // None left: nothing is written.
    const std::vector<QByteArray> apres = fichiers();
    ASSERT_EQ(BasculeRecettesPersonnelles(nombre), IssueReecriture::Faite);
    EXPECT_EQ(nombre, 0);
    EXPECT_EQ(fichiers(), apres);
}

TEST(Grammaire, DebutsDeLigne)
{
    const struct {
        const char *texte;
        bool douteuse;
    } cas[] = {
        {"", true},
        {"Première ligne#seconde ligne#Troisième", true},
        {"Première ligne#Seconde ligne#dernière ligne", true},  // the last line counts
        {"une seule ligne", true},                                 // no "#" at all
        {"éclair au café", true},                                  // accented lower case
        {"début#Suite", true},
        {"Tout va bien#2 oeufs#  Blancs##  Paragraphe#(note)", false},
        {"Ligne## avec paragraphe", false},
        {"Ligne##sans blanc", true},
        {"Fin avec dièse#", false},
        {"Œufs#Ça va", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(GrammaireDouteuse(QString::fromUtf8(c.texte)), c.douteuse) << c.texte;
}

namespace {
// The rule read one character at a time: the first character and the one after each "#" must not be a
// lower-case letter (upper-casing changes it, lower-casing does not); an empty text is doubtful.
bool grammaireDouteuseLettreALettre(const QString &t)
{
    const auto minuscule = [](QChar c) { return c.toUpper() != c && c.toLower() == c; };
    if (t.isEmpty() || minuscule(t.at(0)))
        return true;
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
        if (t.at(i) == QLatin1Char('#') && minuscule(t.at(i + 1)))
            return true;
    return false;
}

// A file named by raw bytes, whatever their encoding.
bool ecritOctets(const std::string &chemin, const std::string &octets)
{
    std::FILE *f = std::fopen(chemin.c_str(), "wb");
    const bool ok = f && std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    return f && std::fclose(f) == 0 && ok;
}

std::string litOctets(const std::string &chemin)
{
    std::string r;
    if (std::FILE *f = std::fopen(chemin.c_str(), "rb")) {
        char tampon[256];
        for (size_t n; (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;)
            r.append(tampon, n);
        std::fclose(f);
    }
    return r;
}

// Some filler recipes appended in one go, so that the store is scanned in several tranches.
void ajouteEnNombre(int nombre, const std::function<QString(int)> &titre, const std::function<QString(int)> &texte)
{
    std::vector<RecetteAAjouter> lot;
    for (int i = 0; i < nombre; ++i)
        lot.push_back({EntreeRecette{titre(i), QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("2")},
                       texte(i), i % 7 == 0});
    ASSERT_TRUE(AjouteRecettesMagasin(lot));
}
}

// The shipped recipes, and texts whose line breaks fall on each side of the 64-byte blocks the scan reads,
// in a store large enough to be scanned on several threads: the same recipes as the rule read letter by
// letter, in store order; the progress is told on the calling thread and ends at the full count.
TEST_F(Entretien, GrammaireDesRecettesLivreesEtDesLimitesDeBloc)
{
    const QString livrees = QStringLiteral(MIJOTIN_DOSSIER_DEFAUT) + QStringLiteral("/Recettes/");
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, readBytes(livrees + QStringLiteral("Recettes.dat"))));
    ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, readBytes(livrees + QStringLiteral("Recettes2.dat"))));
    recharge();
    ASSERT_GT(NbRecettes, 100);
    const QString debuts[] = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("é"), QStringLiteral("É"),
                              QStringLiteral("œ"), QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("#"),
                              QStringLiteral("ÿ"), QStringLiteral("ß")};
    const int nbDebuts = int(std::size(debuts));
    ajouteEnNombre(
        1500, [](int i) { return QStringLiteral("Remplissage %1").arg(i); },
        [&](int i) {
            // A "#" at every place from 0 to 149 of the text, followed by one of the line starts; one text in
            // three has no "#" after it, or ends on its "#".
            const int place = i % 150;
            const QString debut = debuts[(i / 150) % nbDebuts];
            QString t = QString(place, QLatin1Char('X')) + QLatin1Char('#') + debut;
            if (i % 3 == 1)
                t += QStringLiteral("Suite#Encore");
            else if (i % 3 == 2)
                t = debut + QString(place, QLatin1Char('Y')) + (i % 2 ? QStringLiteral("#") : QString());
            return t;
        });
    recharge();
    std::vector<int> attendues;
    for (int n = 1; n <= NbRecettes; ++n) {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        ASSERT_TRUE(LitRecette(n, e, texte, perso));
        if (grammaireDouteuseLettreALettre(texte))
            attendues.push_back(n);
    }
    ASSERT_GT(attendues.size(), 300u);
    const std::thread::id appelant = std::this_thread::get_id();
    int dernier = 0;
    bool autreFil = false;
    EXPECT_EQ(RecettesGrammaireDouteuse([&](int fait, int total) {
                  autreFil = autreFil || std::this_thread::get_id() != appelant;
                  EXPECT_EQ(total, NbRecettes);
                  dernier = fait;
              }),
              attendues);
    EXPECT_FALSE(autreFil);
    EXPECT_EQ(dernier, NbRecettes);
}

TEST_F(Entretien, RecettesALaGrammaireDouteuse)
{
    ajoute(entree(QStringLiteral("Bonne")), QStringLiteral("Tout va bien#Oui"));
    ajoute(entree(QStringLiteral("Vide")), QString());
    ajoute(entree(QStringLiteral("Fin")), QStringLiteral("Tout va bien#fin en minuscule"), true);
    EXPECT_EQ(RecettesGrammaireDouteuse(), (std::vector<int>{2, 3}));
}

TEST_F(Entretien, StatistiquesDeCompression)
{
    EXPECT_EQ(StatistiquesCompressionTexte(), QStringLiteral("Aucune recette existante !"));
    ajoute(entree(QStringLiteral("Un")), QStringLiteral("1234"));
    ajoute(entree(QStringLiteral("Deux")), QStringLiteral("12345678"), true);
    ajoute(entree(QStringLiteral("Trois")), QString());
    EXPECT_EQ(StatistiquesCompressionTexte(),
              QStringLiteral("Il y a 0 recettes compressées (0 %) et 3 recettes non compressées (100 %).\r\n"
                             "Il y a 1 recettes personnelles.\r\n"
                             " avec un minimum de -1 % et un maximum de -1 %.\r\n"
                             " avec un minimum de -1 et un maximum de -1 caractères.\r\n"
                             "La taille moyenne d'une recette non compressée est de  4 caractères, avec un minimum de 0 "
                             "et un maximum de 8 caractères."));
}

// A store scanned in several tranches: the figures are those of every text read one by one.
TEST_F(Entretien, StatistiquesDeCompressionEnTranches)
{
    ajouteEnNombre(
        2100, [](int i) { return QStringLiteral("Recette %1").arg(i); },
        [](int i) { return QString(i % 1500, QLatin1Char('a' + i % 26)); });
    recharge();
    qint64 personnelles = 0, somme = 0, mini = -1, maxi = -1;
    for (int n = 1; n <= NbRecettes; ++n) {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        ASSERT_TRUE(LitRecette(n, e, texte, perso));
        personnelles += perso ? 1 : 0;
        somme += texte.size();
        mini = mini < 0 ? texte.size() : std::min<qint64>(mini, texte.size());
        maxi = std::max<qint64>(maxi, texte.size());
    }
    const QString s = StatistiquesCompressionTexte();
    EXPECT_TRUE(s.contains(QStringLiteral("et %1 recettes non compressées (100 %).").arg(NbRecettes))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Il y a %1 recettes personnelles.").arg(personnelles))) << s.toStdString();
    EXPECT_TRUE(s.endsWith(QStringLiteral("La taille moyenne d'une recette non compressée est de  %1 caractères, avec un "
                                          "minimum de %2 et un maximum de %3 caractères.")
                               .arg(somme / NbRecettes)
                               .arg(mini)
                               .arg(maxi)))
        << s.toStdString();
}

// Entries that cannot be read say nothing of the photos: the job says so and sets none aside.
TEST_F(Entretien, PhotosGardeesQuandLesEntreesSontIllisibles)
{
    ajoute(entree(QStringLiteral("Tarte")), QStringLiteral("T1"));
    const QString photos = dossier.path() + QStringLiteral("/Photos/");
    QDir().mkpath(photos);
    for (const char *n : {"tarte.jpg", "Orpheline.jpg"})
        ASSERT_TRUE(writeBytes(photos + QString::fromUtf8(n), "x"));
    ASSERT_TRUE(QFile::rename(CheminsFichiers.CheminRecettes, CheminsFichiers.CheminRecettes + QStringLiteral(".ailleurs")));
    QStringList echecs;
    EXPECT_TRUE(DeplacePhotosOrphelines(echecs).isEmpty());
    EXPECT_EQ(echecs, QStringList{CheminsFichiers.CheminRecettes});
    EXPECT_EQ(QDir(photos).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Orpheline.jpg"), QStringLiteral("tarte.jpg")}));
    EXPECT_FALSE(QFileInfo::exists(dossier.path() + QStringLiteral("/Photos sans recette.txt")));
    ASSERT_TRUE(QFile::rename(CheminsFichiers.CheminRecettes + QStringLiteral(".ailleurs"), CheminsFichiers.CheminRecettes));
}

TEST_F(Entretien, PhotosOrphelinesMisesDeCote)
{
    ajoute(entree(QStringLiteral("Crème brûlée")), QStringLiteral("T1"));
    ajoute(entree(QStringLiteral("Tarte")), QStringLiteral("T2"));
    ajoute(entree(QStringLiteral("Tarte")), QStringLiteral("T3"));
    ajoute(entree(QStringLiteral("Gâteau{2}")), QStringLiteral("T4"));
    const QString photos = dossier.path() + QStringLiteral("/Photos/");
    QDir().mkpath(photos);
    for (const char *n : {"Creme_brulee.JPG", "tarte.jpg", "Gateau.CRY", "Orpheline.jpg", "Pas une photo.jpg",
                          "notes.txt", "Autre.cry"})
        ASSERT_TRUE(writeBytes(photos + QString::fromUtf8(n), "x"));
    // A name set aside by an earlier run is kept.
    QDir().mkpath(dossier.path() + QStringLiteral("/Photos sans recette"));
    ASSERT_TRUE(writeBytes(dossier.path() + QStringLiteral("/Photos sans recette/Orpheline.jpg"), "ancienne"));
    QStringList echecs;
    const QStringList d = DeplacePhotosOrphelines(echecs);
    EXPECT_TRUE(echecs.isEmpty());
    EXPECT_EQ(d, (QStringList{QStringLiteral("Autre.cry"), QStringLiteral("Orpheline.jpg"), QStringLiteral("Pas une photo.jpg")}));
    EXPECT_EQ(QDir(photos).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Creme_brulee.JPG"), QStringLiteral("Gateau.CRY"), QStringLiteral("notes.txt"),
                           QStringLiteral("tarte.jpg")}));
    const QString aCote = dossier.path() + QStringLiteral("/Photos sans recette/");
    EXPECT_EQ(readBytes(aCote + QStringLiteral("Orpheline.jpg")), "ancienne");
    EXPECT_EQ(readBytes(aCote + QStringLiteral("Orpheline (2).jpg")), "x");
    EXPECT_TRUE(QFile::exists(aCote + QStringLiteral("Autre.cry")));
    EXPECT_EQ(readBytes(dossier.path() + QStringLiteral("/Photos sans recette.txt")),
              "Photo ne correspondant \xE0 aucune recette : Autre.cry\r\n"
              "Photo ne correspondant \xE0 aucune recette : Orpheline.jpg\r\n"
              "Photo ne correspondant \xE0 aucune recette : Pas une photo.jpg\r\n");
    // Nothing left to set aside: an empty list.
    EXPECT_TRUE(DeplacePhotosOrphelines(echecs).isEmpty());
    EXPECT_EQ(readBytes(dossier.path() + QStringLiteral("/Photos sans recette.txt")), QByteArray());
}

// Titles of every kind against photos named after each of the names a title may lead to, in any letter
// case, in a store scanned on several threads: the photos set aside are those that no title's lookup
// settles on (ChercheFichierPhoto over the folder listed by QDir, names compared regardless of case).
TEST_F(Entretien, PhotosOrphelinesCommeLaRechercheParTitre)
{
    const QStringList titres = {
        QStringLiteral("Crème Brûlée"),      QStringLiteral("Île flottante"),   QStringLiteral("Tarte: 1/2 pomme"),
        QStringLiteral("Œufs à la neige{2}"), QStringLiteral("Straße"),         QStringLiteral("Ÿvette"),
        QStringLiteral("Le \"vrai\" flan"),   QStringLiteral(" Soupe"),         QStringLiteral("Pâte{"),
        QStringLiteral("ÉCLAIR"),             QStringLiteral("Gâteau au café"), QStringLiteral("Š*ž?<>|"),
        QStringLiteral("Jus d'été"),          QStringLiteral("Double"),
    };
    for (const QString &t : titres)
        ajoute(entree(t), QStringLiteral("Texte"));
    ajouteEnNombre(
        1200, [](int i) { return QStringLiteral("Plat numéro %1").arg(i); }, [](int) { return QStringLiteral("T"); });
    recharge();
    const QString photos = dossier.path() + QStringLiteral("/Photos/");
    QDir().mkpath(photos + QStringLiteral("Dossier.jpg"));
    const char *noms[] = {
        "crème brûlée.JPG", "ILE_FLOTTANTE.JPG", "ile_flottante.cry", "tarte 12 pomme.jpg", "œufs_a_la_neige.jpg",
        "STRASSE.jpg", "ÿvette.jpg", "le vrai flan.jpg", "_soupe.jpg", "Pâte.jpg", "eclair.CRY", "Gateau_au_cafe.jpg",
        "gâteau au café.cry", "Šž.jpg", "jus_d'ete.jpg", "Jus d'été.JPG", "Plat numéro 17.jpg", "plat_numero_1199.cry",
        "Plat numéro 1200.jpg", "Double.jpg", "double.jpg", "Crème Ǆ.jpg", "notes.txt", "Plat numéro 5.png", ".jpg",
    };
    for (const char *n : noms)
        ASSERT_TRUE(writeBytes(photos + QString::fromUtf8(n), "x"));
    // A name in another encoding (Latin-1 "été.jpg"), which no title can lead to, stays where it is.
    const std::string latin1("\xE9t\xE9.jpg");
    ASSERT_TRUE(ecritOctets(QFile::encodeName(photos).toStdString() + latin1, "latin"));

    // What a lookup by title over the folder listed by QDir settles on.
    QMap<QString, QString> parMinuscule;
    QStringList listees;
    for (const QString &n : QDir(photos).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString ext = QFileInfo(n).suffix().toUpper();
        if ((ext == QLatin1String("JPG") || ext == QLatin1String("CRY")) && !parMinuscule.contains(n.toLower())) {
            parMinuscule.insert(n.toLower(), n);
            listees << n;
        }
    }
    QSet<QString> utilisees;
    ParcourtEntrees([&](int, const EntreeRecette &e) {
        const FichierPhoto p = ChercheFichierPhoto(e.Titre, [&](const QString &nom) {
            return parMinuscule.value(nom.toLower());
        });
        if (p.trouve)
            utilisees.insert(p.chemin);
        return true;
    });
    QStringList attendues;
    for (const QString &n : listees)
        if (!utilisees.contains(n))
            attendues << n;
    ASSERT_TRUE(utilisees.contains(QStringLiteral("ILE_FLOTTANTE.JPG")));
    ASSERT_TRUE(attendues.contains(QStringLiteral("ile_flottante.cry")));
    ASSERT_TRUE(attendues.contains(QStringLiteral("STRASSE.jpg")));

    QStringList echecs;
    EXPECT_EQ(DeplacePhotosOrphelines(echecs), attendues);
    EXPECT_TRUE(echecs.isEmpty()) << echecs.join(QLatin1Char(',')).toStdString();
    QStringList restees = QDir(photos).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList gardees = {QStringLiteral("double.jpg"), QStringLiteral("notes.txt"), QStringLiteral("Plat numéro 5.png")};
    for (const QString &n : listees)
        if (utilisees.contains(n))
            gardees << n;
    std::sort(restees.begin(), restees.end());
    std::sort(gardees.begin(), gardees.end());
    EXPECT_EQ(restees, gardees);
    const std::string aCote = QFile::encodeName(dossier.path() + QStringLiteral("/Photos sans recette/")).toStdString();
    EXPECT_EQ(litOctets(QFile::encodeName(photos).toStdString() + latin1), "latin");
    EXPECT_EQ(litOctets(aCote + latin1), "");
    // Removed here: the temporary folder's clean-up cannot name it.
    std::remove((QFile::encodeName(photos).toStdString() + latin1).c_str());
    EXPECT_TRUE(QFileInfo(photos + QStringLiteral("Dossier.jpg")).isDir());
}
