// Rewriting the store in one pass: a batch of replaced and removed recipes, with the comments re-keyed,
// the favourites and shopping list renumbered, and the indexes rebuilt; checked by the independent reader.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/ReecritureMagasin.h"
#include "shared/ClsCRC32.h"

using testsupport::readBytes;

namespace {
// Comments are found by the checksum of a recipe's stored text, line mark "#" included and without
// the personal mark, so changing one character of the text changes the key.
QString cle(const QString &texte)
{
    return clsCRC32::CRCdeChaine(texte);
}
}

// Fixture of six recipes with a comment on each, three favourites and three shopping list entries.
// The tests pass a batch to ReecritMagasin and compare the store with a list of Recette derived
// from the state saved at the end of SetUp.
class Reecriture : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        for (int i = 1; i <= 6; ++i) {
            // Recipe 2 is the one personal recipe, so a rewrite that loses or misplaces the
            // personal mark shows up in the comparisons.
            ajoute(entree(QStringLiteral("Recette %1").arg(i), QStringLiteral("Cat %1").arg(i)),
                   QStringLiteral("Texte %1#deuxième ligne").arg(i), i == 2);
            ASSERT_TRUE(EnregistreCommentaire(cle(QStringLiteral("Texte %1#deuxième ligne").arg(i)),
                                              QStringLiteral("Avis %1").arg(i), false));
        }
        // The favourites are deliberately out of numeric order: the tests expect 6, 2, 4 to keep
        // that order, which a sorted list would hide.
        for (int f : {6, 2, 4})
            ASSERT_TRUE(MajFavori(true, f));
        // Entered in the order 5, 3, 1, so renumbering and order can be checked together after
        // recipes are removed.
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sel"), QString(), QStringLiteral("Recette 5"), 5));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("poivre"), QString(), QStringLiteral("Recette 3"), 3));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("thym"), QString(), QStringLiteral("Recette 1"), 1));
        // Taken last, once the recipes are all in place; recipe n is at index n - 1.
        avant = toutes();
    }

    // The store as the independent reader sees it: titles and texts, and no broken rule.
    void verifieLecteur(const std::vector<Recette> &attendu)
    {
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on
        // with its next check.
        const QJsonObject l = lecteurIndependant();
        EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
        const QJsonArray entrees = l.value("entrees").toArray();
        const QJsonArray textes = l.value("textes").toArray();
        // Both sizes are checked before the loop, which indexes the two arrays by the positions of
        // the expected list.
        ASSERT_EQ(entrees.size(), qsizetype(attendu.size()));
        ASSERT_EQ(textes.size(), qsizetype(attendu.size()));
        for (size_t i = 0; i < attendu.size(); ++i) {
            EXPECT_EQ(entrees[i].toArray()[0].toString(), attendu[i].e.Titre);
            // The independent reader gives the body as it is in the file, with the mark in front,
            // while Recette keeps the mark apart in a flag; the two are joined again here before
            // comparing.
            const QString perso = attendu[i].perso ? QStringLiteral("[Perso]") : QString();
            EXPECT_EQ(textes[i].toObject().value("corps").toString(), perso + attendu[i].texte);
        }
    }

    std::vector<Recette> avant;
};

TEST_F(Reecriture, TextesEtTitresChangesLesCommentairesSuivent)
{
    // Keys are recipe numbers counted from 1, and numbers left out of the map must come through
    // unchanged. The values are, in order: removed or not, the new entry, the new stored text,
    // personal or not.
    std::map<int, ModificationRecette> m;
    // Recipe 2 gets a longer text and stays personal, recipe 5 shrinks to one character, so the
    // texts behind them shift in both directions.
    m[2] = {false, entree(QStringLiteral("Recette deux"), QStringLiteral("Cat 2")), QStringLiteral("Texte deux, bien plus long qu'avant#et sa suite"), true};
    m[5] = {false, entree(QStringLiteral("Recette cinq"), QStringLiteral("Cat 5")), QStringLiteral("5"), false};
    // The entry loses its category but the text stays the same, so the comment's key does not
    // change and the comment must survive in place.
    m[6] = {false, entree(QStringLiteral("Recette 6")), QStringLiteral("Texte 6#deuxième ligne"), false};
    ASSERT_TRUE(ReecritMagasin(m, QStringLiteral("remplacement")));
    EXPECT_EQ(NbRecettes, 6);
    std::vector<Recette> attendu = avant;
    // The expected list is built from the batch itself: number 2 replaces index 1, number 5 index
    // 4, number 6 index 5.
    for (const auto &[n, mod] : m)
        attendu[size_t(n - 1)] = {mod.entree, mod.texteStocke, mod.personnelle};
    EXPECT_TRUE(toutes() == attendu);
    verifieLecteur(attendu);
    // Each comment under its recipe's new text; unchanged texts keep theirs.
    EXPECT_EQ(LitCommentaire(cle(m[2].texteStocke)), QStringLiteral("Avis 2"));
    EXPECT_EQ(LitCommentaire(cle(m[5].texteStocke)), QStringLiteral("Avis 5"));
    // The old key must find nothing: the comment is moved to the new text, not copied.
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 5#deuxième ligne"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 6#deuxième ligne"))), QStringLiteral("Avis 6"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 1#deuxième ligne"))), QStringLiteral("Avis 1"));
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{6, 2, 4}));
    // The journal must be gone once the rewrite has succeeded.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    // A new start finds the same store.
    recharge();
    EXPECT_TRUE(toutes() == attendu);
}

// Removals and a replacement in one batch: with 1 and 4 gone, the old recipes 2, 3, 5 and 6 become
// 1, 2, 3 and 4.
TEST_F(Reecriture, DesSuppressionsRenumerotentFavoritesEtCommissions)
{
    std::map<int, ModificationRecette> m;
    m[1].supprimee = true;
    // The key is the number before the batch: this recipe ends up as number 2, because recipe 1
    // goes in the same batch.
    m[3] = {false, entree(QStringLiteral("Recette trois")), QStringLiteral("Texte trois"), false};
    m[4].supprimee = true;
    ASSERT_TRUE(ReecritMagasin(m, QStringLiteral("tri")));
    EXPECT_EQ(NbRecettes, 4);
    const std::vector<Recette> attendu = {avant[1], {entree(QStringLiteral("Recette trois")), QStringLiteral("Texte trois"), false},
                                          avant[4], avant[5]};
    EXPECT_TRUE(toutes() == attendu);
    verifieLecteur(attendu);
    // 6 -> 4, 2 -> 1, 4 removed; 5 -> 3, 3 -> 2, 1 removed.
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{4, 1}));
    const std::vector<EntreeCommissions> c = LitCommissions();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].NumeroRecette, QStringLiteral("3"));
    EXPECT_EQ(c[0].Ingredient, QStringLiteral("sel"));
    EXPECT_EQ(c[1].NumeroRecette, QStringLiteral("2"));
    // A removed recipe takes its comment with it, while the replaced recipe 3 carries "Avis 3"
    // over to its new text.
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 1#deuxième ligne"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 4#deuxième ligne"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte trois"))), QStringLiteral("Avis 3"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 2#deuxième ligne"))), QStringLiteral("Avis 2"));
}

TEST_F(Reecriture, UnLotRefuseNeChangeRien)
{
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    const QByteArray commentaires = readBytes(CheminsFichiers.CheminCommentaire);
    std::map<int, ModificationRecette> m;
    // This valid change stays in the batch for all four attempts, so a rewrite that applied the
    // good part before refusing the rest would show in the files.
    m[1] = {false, entree(QStringLiteral("Bon")), QStringLiteral("Bon texte"), false};
    // A character the files cannot hold, a number outside the store, a text no frame can announce, a
    // refused write: each refused, with a message, nothing written.
    m[2] = {false, entree(QStringLiteral("Mauvais")), QStringLiteral("☺"), false};
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    m.erase(2);
    // The store has six recipes, so 7 is the first number past its end.
    m[7].supprimee = true;
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    m.erase(7);
    m[3] = {false, entree(QStringLiteral("Long")), QString(1000000, QLatin1Char('a')), false};
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    m.erase(3);
    // The simulated failure hits one step, the synchronisation of the comments file; the recipe
    // files must nevertheless stay as they were, since the three files change together or not at
    // all.
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        return e == EtapeEcriture::Synchronisation && c == CheminsFichiers.CheminCommentaire;
    };
    EXPECT_FALSE(ReecritMagasin(m, QStringLiteral("remplacement")));
    // The hook is global: left in place, it would also fail writes made after this test.
    SimulationPanneEcriture = nullptr;
    // Four refused batches, four messages: one for each attempt.
    EXPECT_EQ(repondeur.textes().size(), 4);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textes);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire), commentaires);
    EXPECT_EQ(NbRecettes, 6);
    EXPECT_TRUE(toutes() == avant);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
}

// The indexes a rewrite installs from what it wrote are the very bytes a rebuild from the files gives,
// and the copies in memory answer as the files do.
TEST_F(Reecriture, LesIndexEcritsSontCeuxDUneReconstruction)
{
    // A case is a name for the trace and the rewrite to run. The rewrite is kept as a function
    // because it must run later, on a store made afresh for it.
    struct Cas {
        const char *nom;
        std::function<void()> lot;
    };
    // Returning true lets the callbacks below write "condition && nouvelle(...)": when the
    // condition is false, the modification is left untouched and the callback reports no change.
    const auto nouvelle = [](ModificationRecette &m, const QString &titre, const QString &texte) {
        m.entree = entree(titre, QStringLiteral("Cat"));
        m.texteStocke = texte;
        return true;
    };
    // The cases reach the rewrite by both of its forms, the batch by number and the complete pass
    // with a callback, and move, lengthen, shorten, remove or copy entries and texts, since each
    // of these shifts positions in its own way.
    const std::vector<Cas> cas = {
        {"lot: changements et suppressions", [] {
             std::map<int, ModificationRecette> m;
             m[1].supprimee = true;
             m[3] = {false, entree(QStringLiteral("Un titre bien plus long qu'avant")), QStringLiteral("Court"), true};
             m[4] = {false, entree(QStringLiteral("R")), QStringLiteral("Un texte nettement plus long#sur deux lignes"), false};
             m[6].supprimee = true;
             ASSERT_TRUE(ReecritMagasin(m, QStringLiteral("remplacement")));
         }},
        {"lot: la dernière changée", [] {
             std::map<int, ModificationRecette> m;
             m[6] = {false, entree(QStringLiteral("Six")), QStringLiteral("6"), false};
             ASSERT_TRUE(ReecritMagasin(m, QStringLiteral("remplacement")));
         }},
        {"nouvel ordre et changements", [&nouvelle] {
             ReecritureComplete t;
             t.ordre = {4, 6, 1, 3, 5, 2};
             // True for 1, 3 and 5, so changed and unchanged recipes alternate while the order
             // changes too.
             t.change = [&nouvelle](int n, ModificationRecette &m) {
                 return n % 2 == 1 && nouvelle(m, QStringLiteral("Nouvelle %1 au titre allongé").arg(n), QStringLiteral("T%1").arg(n));
             };
             ASSERT_EQ(ReecritMagasin(t, QStringLiteral("tri")), IssueReecriture::Faite);
         }},
        {"nouvel ordre, textes copiés", [&nouvelle] {
             ReecritureComplete t;
             t.ordre = {2, 1, 6, 5, 4, 3};
             t.copieTextes = true;
             t.textesInchanges = true;
             t.change = [&nouvelle](int n, ModificationRecette &m) { return n < 4 && nouvelle(m, QStringLiteral("E%1").arg(n), QString()); };
             ASSERT_EQ(ReecritMagasin(t, QStringLiteral("reindexation")), IssueReecriture::Faite);
         }},
        {"sur place, entrées copiées", [&nouvelle] {
             ReecritureComplete t;
             t.copieEntrees = true;
             // No new order is given here. Recipe 2 is skipped and the other five texts grow,
             // while the empty title goes with entries that are to be copied.
             t.change = [&nouvelle](int n, ModificationRecette &m) {
                 return n != 2 && nouvelle(m, QString(), QStringLiteral("Texte %1 réécrit, plus long").arg(n));
             };
             ASSERT_EQ(ReecritMagasin(t, QStringLiteral("perso")), IssueReecriture::Faite);
         }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The framework has already called SetUp once and will call TearDown after the test, so
        // tearing down first keeps the calls paired while each case gets an empty folder and a new
        // store.
        TearDown();
        QDir(dossier.path()).removeRecursively();
        QDir().mkpath(dossier.path());
        SetUp();
        // Both indexes read once, so that a stale copy in memory would show.
        ASSERT_EQ(CreeIndexRecettes(), 6);
        ASSERT_GT(LitPositionTitre(6, false), 0);
        c.lot();
        // Read after the rewrite, as the first case leaves 4 recipes and the others 6.
        const int nb = NbRecettes;
        // Gathers what the copies in memory answer, title positions first and then the text
        // records, as one list of numbers that a single comparison can check.
        const auto memoire = [nb] {
            std::vector<double> v;
            for (int n = 1; n <= nb; ++n)
                v.push_back(double(LitPositionTitre(n, false)));
            for (const EnregIndexTexte &r : EnregistrementsIndexTexte())
                v.insert(v.end(), {r.Position, r.Taille});
            return v;
        };
        // Forgetting the caches first matters: otherwise the rebuild could start from the very
        // copies it is meant to check.
        const auto reconstruit = [] {
            OublieCachesMagasin();
            CreeIndexRecettes();
            ConstruitIndexTitre(false);
        };
        // The index files and the answers from memory are saved before the append and the rebuilds
        // below replace them.
        const QByteArray titre = readBytes(CheminsFichiers.CheminIndexTitreRecette);
        const QByteArray texte = readBytes(CheminsFichiers.CheminIndexTxtRecette);
        const std::vector<double> copies = memoire();
        // A text appended next indexes only itself, on top of the installed records.
        ASSERT_TRUE(AjouteRecetteMagasin(entree(QStringLiteral("Ajoutée")), QStringLiteral("Ajout"), false));
        const QByteArray titreAjout = readBytes(CheminsFichiers.CheminIndexTitreRecette);
        const QByteArray texteAjout = readBytes(CheminsFichiers.CheminIndexTxtRecette);
        reconstruit();
        EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTitreRecette), titreAjout);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTxtRecette), texteAjout);
        // Back to the rewritten store: a rebuild from scratch gives the same bytes and the same answers.
        ASSERT_TRUE(SupprimeRecetteMagasin(nb + 1));
        reconstruit();
        EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTitreRecette), titre);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTxtRecette), texte);
        EXPECT_EQ(memoire(), copies);
        // A title record takes 20 bytes and a text record 16, with one text record more than there
        // are recipes: 4 recipes give 80 and 80 bytes, 6 give 120 and 112.
        EXPECT_EQ(titre.size(), qsizetype(nb) * 20);
        EXPECT_EQ(texte.size(), qsizetype(nb + 1) * 16);
    }
}

// The entries' places come from the count of the file when it has not changed since, and from a new
// read otherwise: both give the same new store, with the cut entry after the last whole one (two lines
// left by an interrupted write) still at the end. An entry file whose last line has no line end: the
// entry that ends it gets one when it no longer comes last, so that no two lines run together.
TEST_F(Reecriture, LesDebutsDuComptageValentUneRelecture)
{
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    // The first ending adds two lines of an unfinished entry; the empty one stands for the other
    // case, where the file's last two bytes, its final line end, are cut off.
    for (const QByteArray &fin : {QByteArray("Titre coup\xe9\r\nCodes\r\n"), QByteArray()}) {
        SCOPED_TRACE(fin.size());
        const QByteArray depart = fin.isEmpty() ? entrees.left(entrees.size() - 2) : entrees + fin;
        QByteArray resultats[2];
        // Pass 0 rewrites without a prior count and pass 1 after one; each result is kept for the
        // comparison after the loop.
        for (int compte = 0; compte < 2; ++compte) {
            SCOPED_TRACE(compte);
            // Both files are put back each time, because the previous pass left them in reverse
            // order.
            testsupport::writeBytes(CheminsFichiers.CheminRecettes, depart);
            testsupport::writeBytes(CheminsFichiers.CheminRecettes2, textes);
            OublieCachesMagasin();
            if (compte)
                ComptabiliseRecettes();
            // Set by hand so that the pass without a count also knows there are six recipes.
            NbRecettes = 6;
            ASSERT_EQ(CreeIndexRecettes(), 6);
            ReecritureComplete t;
            // Reversing the order brings the last entry, the one that may lack its line end, to
            // the front, where the missing end would run it into the next entry.
            t.ordre = {6, 5, 4, 3, 2, 1};
            ASSERT_EQ(ReecritMagasin(t, QStringLiteral("tri")), IssueReecriture::Faite);
            resultats[compte] = readBytes(CheminsFichiers.CheminRecettes);
            OublieCachesMagasin();
            // The count returns false while the cut entry is still at the end of the file, and
            // true when the file holds whole entries alone.
            EXPECT_EQ(ComptabiliseRecettes(), fin.isEmpty());
            ASSERT_EQ(NbRecettes, 6);
            for (int n = 1; n <= 6; ++n) {
                const EntreeRecette e = LitFicheRecette(n, false, false);
                // In reverse order, number n holds the old recipe 7 - n, at index 6 - n: number 1
                // is matched with index 5, the old recipe 6.
                EXPECT_EQ(e.Titre, avant[size_t(6 - n)].e.Titre);
                EXPECT_EQ(e.TypePlat, avant[size_t(6 - n)].e.TypePlat);
            }
        }
        EXPECT_EQ(resultats[0], resultats[1]);
        // Reordering moves bytes without adding any, except the two of the line end supplied when
        // it was missing.
        EXPECT_EQ(resultats[1].size(), depart.size() + (fin.isEmpty() ? 2 : 0));
        EXPECT_TRUE(resultats[1].endsWith(fin.isEmpty() ? QByteArray("\r\n") : fin));
    }
}
